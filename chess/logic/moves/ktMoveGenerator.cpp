/*
 * Works out by step arithmetic on square indices 0 to 63 where a piece could go on an empty board,
 * as raw integer lists. The sliding pieces differ only in the steps they hand to FindMoves, which
 * walks each ray to the edge. King steps and pawn captures use the same edge test for a single
 * step, while the knight checks its path piecewise. Negative markers stand among the squares, so a
 * reader must test an entry's sign before using it as an index. No state is kept between calls.
 */
#include "chess/logic/moves/ktMoveGenerator.h"

#include "chess/logic/ktGlobal.h"
#include "chess/logic/moves/ktMoveSet.h"

namespace {

bool onBoard(int square) {
    return square >= 0 && square < 64;
}

// True when a step of d from square would leave the board or wrap around the left or right edge.
bool stepLeavesBoard(int square, int d) {
    // The range test alone is not enough: from square 7 a step of 1 gives 8, a valid index, but on
    // the opposite edge one row further on. The border tests catch such wraps.
    return (ktGlobal::contains(ktGlobal::LeftBorder, square) &&
            ktGlobal::contains(ktGlobal::LeftDir, d)) ||
           (ktGlobal::contains(ktGlobal::RightBorder, square) &&
            ktGlobal::contains(ktGlobal::RightDir, d)) ||
           !onBoard(square + d);
}

const std::vector<int> kAllSteps{-9, -8, -7, -1, 1, 7, 8, 9};

}  // namespace

std::vector<int> ktMoveGenerator::FindMoves(const std::vector<int>& directions, int indexPosition) {
    std::vector<int> result;
    for (int d : directions) {
        // The step is tested before it is taken, so the origin is never listed and every square
        // pushed is on the board. A step of 0 must not be passed, because the walk ends only by
        // leaving the board.
        for (int square = indexPosition; !stepLeavesBoard(square, d);) {
            square += d;
            result.push_back(square);
        }
        // A bishop on square 0 has three empty rays and gives -1, -1, -1, 9, 18 and so on up to
        // 63, then -1.
        result.push_back(ktMoveSet::EndOfRay);
    }
    return result;
}

std::vector<int> ktMoveGenerator::EmulateQueenAt(int pos) {
    return FindMoves(kAllSteps, pos);
}

std::vector<int> ktMoveGenerator::EmulateRookAt(int pos) {
    return FindMoves({-8, -1, 1, 8}, pos);
}

std::vector<int> ktMoveGenerator::EmulateBishopAt(int pos) {
    return FindMoves({-9, -7, 7, 9}, pos);
}

std::vector<int> ktMoveGenerator::EmulateKingAt(int indexPosition) {
    std::vector<int> result;
    for (int d : kAllSteps) {
        if (!stepLeavesBoard(indexPosition, d)) result.push_back(indexPosition + d);
    }
    return result;
}

std::vector<int> ktMoveGenerator::EmulateKnightAt(int indexPosition) {
    // Each jump is split into single steps so that every sideways step can be checked at the
    // square it leaves. From square 6 the path 1, 1, 8 reaches 7 and is abandoned there; adding 10
    // at once would give 16, on the board but on the wrong side.
    static constexpr int kPaths[8][3] = {{-8, -8, -1}, {-8, -8, 1}, {-1, -1, -8}, {-1, -1, 8},
                                         {8, 8, 1},    {8, 8, -1},  {1, 1, -8},   {1, 1, 8}};
    std::vector<int> result;
    for (const auto& path : kPaths) {
        int square = indexPosition;
        bool abandoned = false;
        for (int step : path) {
            // A sideways step is checked against the edge it would wrap; vertical ones only
            // against the board's ends.
            if ((step == -1 && ktGlobal::contains(ktGlobal::LeftBorder, square)) ||
                (step == 1 && ktGlobal::contains(ktGlobal::RightBorder, square)) ||
                !onBoard(square + step)) {
                abandoned = true;
                break;
            }
            square += step;
        }
        if (!abandoned) result.push_back(square);
    }
    return result;
}

std::vector<int> ktMoveGenerator::EmulatePawnAt(int indexPosition, bool white) {
    const int forward = white ? -8 : 8;
    const auto& startRow = white ? ktGlobal::WhitePawnRow : ktGlobal::BlackPawnRow;
    const std::array<int, 2> captures = white ? std::array{-7, -9} : std::array{7, 9};

    std::vector<int> result;
    if (onBoard(indexPosition + forward)) result.push_back(indexPosition + forward);
    // The double step has no range test of its own, so startRow must hold only squares with two
    // rows ahead. A white pawn on 52, being on its start row, gives 44, 36, -1, -2, 45, 43.
    if (ktGlobal::contains(startRow, indexPosition)) {
        result.push_back(indexPosition + 2 * forward);
        result.push_back(ktMoveSet::EndOfRay);
    }
    // Pushed even when no square precedes or follows it: a white pawn on square 3 yields just -2.
    result.push_back(ktMoveSet::CaptureSplit);
    for (int step : captures) {
        if (!stepLeavesBoard(indexPosition, step)) result.push_back(indexPosition + step);
    }
    return result;
}

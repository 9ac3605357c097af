/*
 * Checks the move sets kept by piece type and square: the targets they list, the positional gain
 * stored beside each target, and which sets the two colours share. Squares count from a8 = 0 to h1
 * = 63, so e2 is 52. A key is the type followed by the square, "256" being type 2 on 56, with a
 * minus in front for the black pawn. Each test creates a board first, although the accessors do
 * not take it.
 */
#include <gtest/gtest.h>

#include "board_test_access.hpp"
#include "chess/logic/moves/ktMoveSet.h"

namespace {
std::vector<int> entries(const ktMoveSet& set) {
    return {set.moves.begin(), set.moves.end()};
}
}  // namespace

// Six piece types and a separate black pawn make seven sets per square. For sliding pieces -1 ends
// each ray, empty ones too: the rook on 56 has four rays, two of them empty, so -1 appears four
// times. For pawns -2 separates advances from captures, which leaves "14", a pawn on the last
// rank, with that mark alone.
TEST(MoveSet, DictionaryHoldsSevenSetsPerSquareUnderTextKeys) {
    ktBoard board;
    EXPECT_EQ(ktBoardTestAccess::dictionarySize(), 7u * 64u);
    struct Case {
        const char* key;
        int type, from;
        std::vector<int> moves;
    };
    // clang-format off
    const Case cases[] = {
        {"256", 2, 56, {48, 40, 32, 24, 16, 8, 0, -1, -1, 57, 58, 59, 60, 61, 62, 63, -1, -1}},
        {"357", 3, 57, {40, 42, 51}},
        {"362", 3, 62, {45, 47, 52}},
        {"660", 6, 60, {51, 52, 53, 59, 61}},
        {"152", 1, 52, {44, 36, -1, -2, 45, 43}},
        {"148", 1, 48, {40, 32, -1, -2, 41}},
        {"112", 1, 12, {4, -2, 5, 3}},
        {"14", 1, 4, {-2}},
        {"-115", -1, 15, {23, 31, -1, -2, 22}},
        {"-18", -1, 8, {16, 24, -1, -2, 17}},
        {"50", 5, 0, {-1, -1, -1, -1,
                      1, 2, 3, 4, 5, 6, 7, -1, -1,
                      8, 16, 24, 32, 40, 48, 56, -1,
                      9, 18, 27, 36, 45, 54, 63, -1}},
        {"40", 4, 0, {-1, -1, -1, 9, 18, 27, 36, 45, 54, 63, -1}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const ktMoveSet& set = ktBoardTestAccess::moveSet(c.key);
        EXPECT_EQ(set.type, c.type) << c.key;
        EXPECT_EQ(set.from, c.from) << c.key;
        EXPECT_EQ(entries(set), c.moves) << c.key;
        EXPECT_EQ(set.positionalValues.size(), set.moves.size()) << c.key;
    }
}

TEST(MoveSet, KnightsNeverWrapAroundTheEdges) {
    ktBoard board;
    for (int square = 0; square < 64; ++square) {
        for (int to : ktBoardTestAccess::findMoveSetFor(3, square).moves) {
            // A bare offset could cross the edge of the board: 7 + 10 = 17 is a file distance of
            // 6, which this rejects.
            const int df = std::abs(to % 8 - square % 8);
            const int dr = std::abs(to / 8 - square / 8);
            EXPECT_TRUE((df == 1 && dr == 2) || (df == 2 && dr == 1)) << square << "->" << to;
        }
    }
}

TEST(MoveSet, PositionalValuesAreTableGains) {
    ktBoard board;
    auto valueOf = [](const char* key, int to) {
        const ktMoveSet& set = ktBoardTestAccess::moveSet(key);
        for (std::size_t i = 0; i < set.moves.size(); ++i) {
            if (set.moves[i] == to) return int{set.positionalValues[i]};
        }
        ADD_FAILURE() << key << " has no entry " << to;
        return 0;
    };
    EXPECT_EQ(valueOf("152", 36), 22);   // e2-e4
    EXPECT_EQ(valueOf("152", 44), 15);   // e2-e3
    EXPECT_EQ(valueOf("362", 45), 20);   // g1-f3
    EXPECT_EQ(valueOf("-112", 28), 23);  // black e7-e5 reads the same unmirrored table
    for (int to : {51, 43, 35, 27, 19, 11, 3, 52, 45, 38, 31, 50, 41, 32}) {
        EXPECT_EQ(valueOf("559", to), -10) << to;  // every queen move from d1
    }
    for (int v : ktBoardTestAccess::moveSet("660").positionalValues) EXPECT_EQ(v, 0);
    for (std::size_t i = 0; i < ktBoardTestAccess::moveSet("152").moves.size(); ++i) {
        if (ktBoardTestAccess::moveSet("152").moves[i] < 0) {
            // Marks carry a 0 so that both lists keep the same index.
            EXPECT_EQ(ktBoardTestAccess::moveSet("152").positionalValues[i], 0);
        }
    }
}

// Addresses are compared, so the colours must share one object, not equal copies. Pawns need sets
// of their own because the two colours advance in opposite directions.
TEST(MoveSet, BlackPiecesShareTheWhiteSetsExceptThePawn) {
    ktBoard board;
    EXPECT_EQ(&ktBoardTestAccess::findMoveSetFor(-2, 0), &ktBoardTestAccess::moveSet("20"));
    EXPECT_EQ(&ktBoardTestAccess::findMoveSetFor(2, 0), &ktBoardTestAccess::moveSet("20"));
    EXPECT_EQ(&ktBoardTestAccess::findMoveSetFor(-6, 4), &ktBoardTestAccess::moveSet("64"));
    EXPECT_EQ(&ktBoardTestAccess::findMoveSetFor(-1, 8), &ktBoardTestAccess::moveSet("-18"));
    EXPECT_EQ(&ktBoardTestAccess::findMoveSetFor(1, 8), &ktBoardTestAccess::moveSet("18"));
}

// Construction, making and taking back moves, castling rights and the board dump.
#include <gtest/gtest.h>

#include <random>

#include "board_test_access.hpp"
#include "chess/logic/ktBoard.h"
#include "chess/logic/ktDebugLog.h"

namespace {
using Access = ktBoardTestAccess;
}

TEST(BoardMove, NewBoardIsTheStartPosition) {
    ktBoard board;
    EXPECT_TRUE(board.whiteTurnToMove());
    EXPECT_EQ(board.squares, ktBoard::defaultStartPosition);
    EXPECT_TRUE(board.moves().empty());
    for (bool white : {true, false}) {
        EXPECT_TRUE(board.longCastlingRights(white));
        EXPECT_TRUE(board.shortCastlingRights(white));
    }
    ktBoard::Squares empty{};
    ktBoard custom(empty);
    EXPECT_EQ(custom.squares, empty);
    EXPECT_TRUE(custom.whiteTurnToMove());
}

TEST(BoardMove, RevertOnANewBoardChangesNothing) {
    ktBoard board;
    const auto before = Access::state(board);
    board.revert();
    EXPECT_EQ(Access::state(board), before);
    EXPECT_EQ(board.revertCount, 0);
}

TEST(BoardMove, MoveAndRevertRestoreAllButMoveCount) {
    ktBoard board;
    const auto before = Access::state(board);
    // Squares are numbered row by row from a8 = 0 to h1 = 63, so an index is (8 - rank) * 8 +
    // file, with file a as 0: e2 is 6 * 8 + 4 = 52.
    auto e4 = std::make_shared<ktSimpleMove>(52, 36, 22);
    board.move(e4);
    EXPECT_FALSE(board.whiteTurnToMove());
    ASSERT_EQ(board.moves().size(), 1u);
    EXPECT_EQ(board.moves().back(), e4);  // the very record, not a copy
    board.revert();
    EXPECT_EQ(Access::state(board), before);
    // Revert adds to revertCount but leaves moveCount as it was, which is why Access::State omits
    // both.
    EXPECT_EQ(board.moveCount, 1);
    EXPECT_EQ(board.revertCount, 1);
}

TEST(BoardMove, PassMoveOnlyEntersTheHistory) {
    ktBoard board;
    board.move(ktMakePassMove());
    EXPECT_EQ(board.moveCount, 1);
    EXPECT_EQ(board.moves().size(), 1u);
    // A pass does not hand over the turn, so revert must not flip it back either; a flip there
    // would leave Black to move.
    EXPECT_TRUE(board.whiteTurnToMove());
    EXPECT_EQ(board.squares, ktBoard::defaultStartPosition);
    board.revert();
    EXPECT_TRUE(board.moves().empty());
    EXPECT_TRUE(board.whiteTurnToMove());
    EXPECT_EQ(board.revertCount, 1);
}

TEST(BoardMove, ShortCastlingMovesBothPiecesAndEndsTheRights) {
    ktBoard board = boardFromFen("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    const auto before = Access::state(board);
    auto castle = std::make_shared<ktCastlingMove>(60, 62, 30, 63, 61);
    board.move(castle);
    EXPECT_EQ(board.squares[62], 6);
    EXPECT_EQ(board.squares[61], 2);
    EXPECT_EQ(board.squares[60], 0);
    EXPECT_EQ(board.squares[63], 0);
    EXPECT_TRUE(board.whiteHasCastled);
    EXPECT_EQ(Access::whiteKingMoves(board), 1);
    // Castling is booked on the king's counter alone. That already ends the right, and revert has
    // no rook counter to lower.
    EXPECT_EQ(Access::whiteHRookMoves(board), 0);
    EXPECT_FALSE(board.shortCastlingRights(true));
    board.revert();
    EXPECT_EQ(Access::state(board), before);
    EXPECT_FALSE(board.whiteHasCastled);
}

TEST(BoardMove, PromotionsBecomeQueensAndRevertToPawns) {
    struct Case {
        const char* fen;
        int from, to, queen, pawn, captured;
    };
    // Piece codes are positive for White and negative for Black: 1 pawn, 3 knight, 4 bishop, 5
    // queen. So captured is -3 for the knight on b8 and 4 for the bishop on f1.
    const Case cases[] = {
        {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", 8, 0, 5, 1, 0},      // a7-a8
        {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", 8, 1, 5, 1, -3},     // a7xb8
        {"4k3/8/8/8/8/8/4p3/K7 b - - 0 1", 52, 60, -5, -1, 0},    // e2-e1
        {"4k3/8/8/8/8/8/4p3/K4B2 b - - 0 1", 52, 61, -5, -1, 4},  // e2xf1
    };
    for (const Case& c : cases) {
        ktBoard board = boardFromFen(c.fen);
        const auto before = Access::state(board);
        auto m = std::make_shared<ktSimpleMove>(c.from, c.to, 0);
        board.move(m);
        EXPECT_EQ(board.squares[c.to], c.queen) << c.fen;
        // The record was built without promotion or capture details; move writes both into it.
        // Taking the move back depends on them, to put down a pawn instead of the queen and to
        // restore the captured piece.
        EXPECT_TRUE(m->queened) << c.fen;
        EXPECT_EQ(m->capturedType, c.captured) << c.fen;
        board.revert();
        EXPECT_EQ(board.squares[c.from], c.pawn) << c.fen;
        EXPECT_EQ(Access::state(board), before) << c.fen;
    }
}

TEST(BoardMove, EnPassantRemovesThePawnBesideAndRevertPutsItBack) {
    ktBoard board = boardFromFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    const auto before = Access::state(board);
    // The pawn goes from e5 (28) to the empty d6 (19), but its victim stands on d5 (27), the last
    // argument. Reading the captured type from the target square would give 0, not -1.
    auto m = std::make_shared<ktEnPassantMove>(28, 19, 127, 27);
    board.move(m);
    EXPECT_EQ(m->capturedType, -1);
    EXPECT_EQ(board.squares[27], 0);
    EXPECT_EQ(board.squares[19], 1);
    board.revert();
    EXPECT_EQ(board.squares[27], -1);
    EXPECT_EQ(board.squares[19], 0);
    EXPECT_EQ(Access::state(board), before);
}

TEST(BoardMove, OnlyARookLeavingItsCornerCounts) {
    ktBoard board = boardFromFen("4k3/8/8/8/8/8/8/R3K3 w Q - 0 1");
    board.move(std::make_shared<ktSimpleMove>(56, 48, 0));  // a1-a2
    board.move(std::make_shared<ktSimpleMove>(4, 12, 0));   // black king
    // This move starts from a2, not from the corner, so two rook moves give a count of 1. Its
    // revert must not lower the count either, or the three reverts would not end at 0. The right
    // stays lost with the rook back home, because the counter decides, not the square.
    board.move(std::make_shared<ktSimpleMove>(48, 56, 0));  // back to a1
    EXPECT_EQ(Access::whiteARookMoves(board), 1);
    EXPECT_FALSE(board.longCastlingRights(true));
    board.revert();
    board.revert();
    board.revert();
    EXPECT_EQ(Access::whiteARookMoves(board), 0);
    EXPECT_TRUE(board.longCastlingRights(true));
}

// Random games from fixed seeds: after taking every move back, each earlier state comes back
// exactly. Both faces are used, mixed, so they share one history correctly.
TEST(BoardMove, RandomGamesRevertExactly) {
    std::size_t plies = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        ktBoard board;
        std::vector<ktBoardTestAccess::State> states;
        for (int ply = 0; ply < 300; ++ply) {
            // The strict list is empty at mate or stalemate, which ends the game early; the fast
            // list would hold a pass move instead.
            ktMoveBuffer legal;
            board.findStrictLegalMoves(board.whiteTurnToMove(), legal);
            if (legal.empty()) break;
            states.push_back(Access::state(board));
            const ktPlainMove m = legal[random() % legal.size()];
            if (random() % 2) {
                board.move(m);
            } else {
                board.move(ktToRecord(m));
            }
            ++plies;
        }
        while (!states.empty()) {
            board.revert();
            // State compares record addresses too, so earlier records must survive as the same
            // objects, not as equal rebuilt ones.
            ASSERT_EQ(Access::state(board), states.back()) << "seed " << seed;
            states.pop_back();
        }
        EXPECT_EQ(board.squares, ktBoard::defaultStartPosition);
    }
    // Guards against games that stop almost at once and prove little; 40 games of at most 300
    // plies give up to 12000.
    EXPECT_GT(plies, 5000u);
}

TEST(BoardMove, DebugDumpListsSquaresAndFlags) {
    ktBoard board;
    std::vector<std::string> lines;
    ktSetDebugLogSink([&](std::string_view line) { lines.emplace_back(line); });
    board.debugReadBoard();
    // The sink refers to lines, so it is removed before lines goes out of scope and before an
    // ASSERT can leave the test.
    ktSetDebugLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    const std::string& text = lines[0];
    // A cell takes six characters, so 24 cover a8 to d8: black rook, knight, bishop and queen.
    EXPECT_EQ(text.substr(0, 24), " [-2]  [-3]  [-4]  [-5] ");
    EXPECT_NE(text.find("] \n [-1] "), std::string::npos);
    EXPECT_NE(text.find(" [ 0] "), std::string::npos);
    EXPECT_NE(text.find(" En passant at:0 white has castled:False black has castled:False"
                        " black has long cast rights:True black has short castling rights.True"
                        ", count.64"),
              std::string::npos);
}

// The position key, repetitions, the move-count rules, promotion choices and how a position
// stands.
#include <gtest/gtest.h>

#include <random>

#include "board_test_access.hpp"
#include "chess/logic/ktBoard.h"

namespace {

// Plays coordinate-named moves ("g1f3") from the strict list; fails the test on an unknown one.
void play(ktBoard& board, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        ktMoveBuffer legal;
        board.findStrictLegalMoves(board.whiteTurnToMove(), legal);
        bool found = false;
        for (const ktPlainMove& m : legal) {
            if (ktGlobal::PosToString(m.from) + ktGlobal::PosToString(m.to) == name) {
                board.move(m);
                found = true;
                break;
            }
        }
        ASSERT_TRUE(found) << name;
    }
}

const std::initializer_list<const char*> kKnightsOutAndBack = {"g1f3", "g8f6", "f3g1", "f6g8"};

}  // namespace

TEST(BoardRules, KnightsShufflingRepeatThePositionThreeAndFiveTimes) {
    ktBoard board;
    EXPECT_TRUE(board.hasRepeated(1));
    EXPECT_FALSE(board.hasRepeated(2));
    play(board, kKnightsOutAndBack);
    EXPECT_TRUE(board.hasRepeated(2));
    EXPECT_FALSE(board.threefoldRepetition());
    play(board, kKnightsOutAndBack);
    EXPECT_TRUE(board.threefoldRepetition());
    EXPECT_FALSE(board.fivefoldRepetition());
    play(board, kKnightsOutAndBack);
    play(board, kKnightsOutAndBack);
    EXPECT_TRUE(board.fivefoldRepetition());

    // Taking a move back leaves a position seen four times before it.
    board.revert();
    EXPECT_FALSE(board.fivefoldRepetition());
    EXPECT_TRUE(board.hasRepeated(4));

    // A pawn move starts afresh: the positions before it can never come back.
    play(board, {"f6g8", "e2e4"});
    EXPECT_FALSE(board.hasRepeated(2));
    play(board, {"g8f6", "g1f3", "f6g8", "f3g1"});
    EXPECT_TRUE(board.hasRepeated(2));
    EXPECT_FALSE(board.threefoldRepetition());
}

// The same squares are not the same position when a right or an en-passant capture differs.
TEST(BoardRules, RightsAndEnPassantTellPositionsApart) {
    ktBoard kings;
    play(kings, {"e2e4", "e7e5"});
    const std::uint64_t withRights = kings.positionKey();
    play(kings, {"e1e2", "e8e7", "e2e1", "e7e8"});
    EXPECT_EQ(kings.squares, ktBoard(kings).squares);
    EXPECT_NE(kings.positionKey(), withRights);
    EXPECT_FALSE(kings.hasRepeated(2));
    play(kings, {"e1e2", "e8e7", "e2e1", "e7e8"});
    EXPECT_TRUE(kings.hasRepeated(2));

    // After d7-d5 beside the pawn on e5 the pawn can be taken en passant; reached again by
    // knight and king moves it cannot, so that is a new position, which only then repeats.
    // With no pawn beside it the double step leaves nothing to take and the keys agree.
    for (const bool capturable : {true, false}) {
        ktBoard board = boardFromFen(capturable ? "4k3/3p4/8/4P3/8/8/8/4K1N1 b - - 0 1"
                                                : "4k3/3p4/8/8/8/8/8/4K1N1 b - - 0 1");
        play(board, {"d7d5"});
        const std::uint64_t afterStep = board.positionKey();
        play(board, {"g1f3", "e8d8", "f3g1", "d8e8"});
        EXPECT_EQ(board.positionKey() == afterStep, !capturable);
        EXPECT_EQ(board.hasRepeated(2), !capturable);
        play(board, {"g1f3", "e8d8", "f3g1", "d8e8"});
        EXPECT_TRUE(board.hasRepeated(2));
    }
}

TEST(BoardRules, HalfmoveClockCountsToTheFiftyAndSeventyFiveMoveRules) {
    ktBoard board = boardFromFen("4k3/8/8/8/8/8/4P3/R3K3 w - - 99 80");
    EXPECT_EQ(board.halfmoveClock(), 99);
    EXPECT_FALSE(board.fiftyMoveRule());
    play(board, {"a1a2"});
    EXPECT_TRUE(board.fiftyMoveRule());
    EXPECT_FALSE(board.seventyFiveMoveRule());
    board.revert();
    EXPECT_EQ(board.halfmoveClock(), 99);
    play(board, {"e2e4"});
    EXPECT_EQ(board.halfmoveClock(), 0);

    ktBoard capture = boardFromFen("4k3/8/8/8/8/8/r7/R3K3 w - - 149 120");
    play(capture, {"e1d1"});
    EXPECT_TRUE(capture.seventyFiveMoveRule());
    capture.revert();
    play(capture, {"a1a2"});
    EXPECT_EQ(capture.halfmoveClock(), 0);

    // A pass starts the count again: no position before it can repeat.
    ktBoard passing;
    play(passing, {"g1f3"});
    passing.move(ktPassMove);
    EXPECT_EQ(passing.halfmoveClock(), 0);
    passing.revert();
    EXPECT_EQ(passing.halfmoveClock(), 1);
}

// The key kept up move by move, and brought back by taking moves back, equals the key of the
// same position set up afresh, through castling, en passant, promotions to every piece and
// captures on the corners.
TEST(BoardRules, KeptKeyEqualsTheKeyOfThePositionSetUpAfresh) {
    std::size_t plies = 0;
    auto expectAfresh = [](const ktBoard& board, unsigned seed, int ply) {
        ASSERT_EQ(board.positionKey(), boardFromFen(board.toFen()).positionKey())
            << "seed " << seed << " ply " << ply << " " << board.toFen();
    };
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::mt19937 random(seed);
        ktBoard board;
        for (int ply = 0; ply < 250; ++ply) {
            ktMoveBuffer legal;
            board.findStrictLegalMoves(board.whiteTurnToMove(), legal);
            if (legal.empty()) break;
            const ktPlainMove chosen = legal[random() % legal.size()];
            board.move(chosen);
            board.promote(static_cast<int>(2 + random() % 4));
            ++plies;
            expectAfresh(board, seed, ply);
            if (random() % 4 == 0) {
                board.revert();
                expectAfresh(board, seed, ply);
                board.move(chosen);
            }
        }
    }
    EXPECT_GT(plies, 5000u);

    // Taking back the double step a FEN's en-passant square stands for.
    ktBoard stepped = boardFromFen("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1");
    stepped.revert();
    EXPECT_EQ(stepped.positionKey(),
              boardFromFen("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1").positionKey());
}

TEST(BoardRules, PromoteReplacesTheQueenAndRevertBringsThePawnBack) {
    const ktBoard start = boardFromFen("1n2k3/P7/8/8/8/8/4p3/K7 w - - 0 1");
    for (const int kind : {2, 3, 4, 5}) {
        ktBoard board = start;
        const auto before = ktBoardTestAccess::state(board);
        auto record = std::make_shared<ktSimpleMove>(8, 1, 0);  // a7xb8
        board.move(record);
        EXPECT_EQ(record->promotedTo, 5);
        board.promote(kind);
        EXPECT_EQ(board.squares[1], kind);
        EXPECT_EQ(record->promotedTo, kind);
        EXPECT_EQ(board.positionKey(), boardFromFen(board.toFen()).positionKey());
        board.revert();
        EXPECT_EQ(ktBoardTestAccess::state(board), before) << kind;
    }

    // A black promotion keeps its colour; the plain face keeps the choice in its history.
    ktBoard black = boardFromFen("1n2k3/P7/8/8/8/8/4p3/K7 b - - 0 1");
    black.move(ktPlainMove{.from = 52, .to = 60});
    black.promote(3);
    EXPECT_EQ(black.squares[60], -3);

    // Nothing happens after a move that did not promote, or for a kind that is not a choice.
    ktBoard board = start;
    board.move(ktPlainMove{.from = 56, .to = 57});
    board.promote(3);
    EXPECT_EQ(board.squares[57], 6);
    board.revert();
    board.move(ktPlainMove{.from = 8, .to = 0});
    for (const int kind : {0, 1, 6, -3}) board.promote(kind);
    EXPECT_EQ(board.squares[0], 5);
}

TEST(BoardRules, PositionStateOnTheStrictList) {
    struct Case {
        const char* fen;
        ktPositionState state;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", ktPositionState::InPlay},
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
         ktPositionState::Checkmate},
        {"4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", ktPositionState::Check},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", ktPositionState::Stalemate},
        // The only moves the fast list offers here leave the king attacked: mate all the same.
        {"4k3/8/8/8/8/5n2/6PP/6rK w - - 0 1", ktPositionState::Checkmate},
        // The knight is pinned and the king has no square: stalemate.
        {"8/8/8/8/8/1k6/8/KN5r w - - 0 1", ktPositionState::Stalemate},
    };
    for (const Case& c : cases) {
        ktBoard board = boardFromFen(c.fen);
        EXPECT_EQ(board.positionState(), c.state) << c.fen;
    }
}

/*
 * Checks the translation between FEN text and a board in both directions. Accepted text goes
 * through boardFromFen, which throws if the board refuses it; the refusal cases call
 * ktBoard::fromFen directly to see the reason. A board has no field of its own for what FEN says
 * about the past: castling rights become move counters and an en-passant square becomes a double
 * step in the history. Later calls to move and revert therefore change what toFen writes.
 */
#include <gtest/gtest.h>

#include "board_test_access.hpp"
#include "chess/logic/ktBoard.h"

TEST(Fen, ReadsAndWritesBackTheSamePosition) {
    struct Case {
        const char* fen;
        int halfmoveClock, fullmoveNumber;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, 1},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 0, 1},
        {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2", 0, 2},
        {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", 0, 1},
        {"r3k3/8/8/8/8/8/8/4K2R b Kq - 5 40", 5, 40},
    };
    for (const Case& c : cases) {
        // The caller supplies the clocks; toFen() without arguments writes 0 and 1. The en-passant
        // square is written after a double step even if no pawn can capture there, as with e6 in
        // the third case.
        EXPECT_EQ(boardFromFen(c.fen).toFen(c.halfmoveClock, c.fullmoveNumber), c.fen);
    }
}

TEST(Fen, MapsRightsOntoCountersAndEnPassantOntoTheHistory) {
    // All kings and rooks stand at home, so only the counters can tell which rights are gone. Each
    // side lacks one right and keeps the other, so losing one must not end both.
    ktBoard board = boardFromFen("r3k2r/8/8/8/8/8/8/R3K2R b Qk - 0 1");
    EXPECT_FALSE(board.whiteTurnToMove());
    EXPECT_FALSE(board.shortCastlingRights(true));
    EXPECT_TRUE(board.longCastlingRights(true));
    EXPECT_TRUE(board.shortCastlingRights(false));
    EXPECT_FALSE(board.longCastlingRights(false));

    // En passant is judged from the last move, so d6 is turned into the black move d7-d5 that must
    // have led here.
    ktBoard ep = boardFromFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    ASSERT_EQ(ep.moves().size(), 1u);
    EXPECT_EQ(ktGlobal::MoveToString(ep.moves()[0]), "d7->d5");
    ktMoveBuffer moves;
    ep.findLegalMoves(true, moves);
    EXPECT_EQ(moves[0].kind, ktMoveKind::EnPassant);
    // Taking the double step back gives the position before it, black to move.
    ep.revert();
    EXPECT_EQ(ep.toFen(), "4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1");
}

TEST(Fen, WritesOnlyRightsThatCanStillBeUsed) {
    // The capture on h1 leaves White's rook and king counters clear, so shortCastlingRights alone
    // would still allow K. The written field must also take the corner capture into account; Q
    // stays because a1 is untouched.
    ktBoard board = boardFromFen("4k3/8/8/8/8/8/6b1/R3K2R b KQ - 0 1");
    board.move(ktPlainMove{.from = 54, .to = 63});  // the bishop takes the h1 rook
    EXPECT_EQ(board.toFen(), "4k3/8/8/8/8/8/8/R3K2b w Q - 0 1");
}

TEST(Fen, RefusesMalformedTextWithAReason) {
    struct Case {
        const char* fen;
        const char* reason;
    };
    // Some pairs differ in one detail: with White to move, e3 is on the wrong rank, while e6 is on
    // the right one but has no pawn behind it. The halfmove clock may be 0, the move number may
    // not. In the last case the rook on h8 attacks the king on e8 although White is to move.
    const Case cases[] = {
        {"", "4 or 6 fields"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq", "4 or 6 fields"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1", "8 ranks of 8"},
        {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "bad character \"9\""},
        {"rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "8 ranks of 8"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq - 0 1", "8 ranks of 8"},
        {"rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "bad character \"x\""},
        // Messages quote whole UTF-8 characters, and escape control bytes.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN♜ w KQkq - 0 1", "bad character \"♜\" in"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN\xE2\x99 w KQkq - 0 1",
         "bad character \"\\xe2\" in"},
        {"4k3/8/8/8/8/8/8/4K3 w K\x1b[2J - 0 1", "bad castling field \"K\\x1b[2J\""},
        {"rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1",
         "black must have exactly one king"},
        {"4k3/8/8/8/8/8/8/4KK2 w - - 0 1", "white must have exactly one king"},
        {"qqqqkqqq/qqqqqqqq/qq6/8/8/8/8/4K3 w - - 0 1", "black has more than 16 pieces"},
        {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "first or last rank"},
        {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", "side to move"},
        {"4k3/8/8/8/8/8/8/4K3 w KX - 0 1", "castling field"},
        {"4k3/8/8/8/8/8/8/4K3 w KK - 0 1", "appears twice"},
        {"4k3/8/8/8/8/8/8/4K3 w K - 0 1", "needs the king on e1 and a rook on h1"},
        {"4k3/8/8/8/8/8/8/4K3 w - e3 0 1", "en-passant square"},
        {"4k3/8/8/8/8/8/8/4K3 w - e6 0 1", "does not follow a pawn's double step"},
        {"4k3/8/8/8/8/8/8/4K3 w - z9 0 1", "en-passant square"},
        {"4k3/8/8/8/8/8/8/4K3 w - - x 1", "move clocks"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 0", "move clocks"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 4294967296 1", "fit in 32 bits (at most 2147483647)"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 99999999999999999999", "fit in 32 bits"},
        {"4k2R/8/8/8/8/8/8/4K3 w - - 0 1", "not to move is in check"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a reason left by an earlier case cannot satisfy this
        // one.
        std::string error;
        EXPECT_FALSE(ktBoard::fromFen(c.fen, error)) << c.fen;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.fen << " gave: " << error;
    }
}

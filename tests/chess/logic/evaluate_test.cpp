#include <gtest/gtest.h>

#include "board_test_access.hpp"
#include "chess/logic/ktBoard.h"

TEST(Evaluate, ScoresFromWhitesPointOfView) {
    struct Case {
        const char* fen;
        std::vector<std::pair<int, int>> moves;  // made first, as from/to
        int score;
    };
    const Case cases[] = {
        // Knights on b1/g1 and b8/g8 read -5 each and cancel; the bishop on f1 reads -10, its
        // black twin on f8 reads 0.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {}, -10},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {{52, 36}}, 12},
        // Kings only, all rights lost by the counters: material cancels.
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", {}, 0},
        // A lone white king against king and queen.
        {"4k3/8/8/8/8/8/8/3qK3 w - - 0 1", {}, -9000},
        // A white knight on b1 and a black one on b1's mirror square b8 read the same -5.
        {"1n2k3/8/8/8/8/8/8/1N2K3 w - - 0 1", {}, 0},
        {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", {}, 3000 - 5},
        {"4k3/8/8/8/8/8/8/1n2K3 w - - 0 1", {}, -3000 + 5},
        // Rights still standing by the counters: white keeps short (22), black keeps long (15).
        {"r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1", {}, 22 - 15},
    };
    for (const Case& c : cases) {
        ktBoard board = boardFromFen(c.fen);
        for (auto [from, to] : c.moves) {
            board.move(ktPlainMove{.from = static_cast<std::uint8_t>(from),
                                   .to = static_cast<std::uint8_t>(to)});
        }
        EXPECT_EQ(board.Evaluate(), c.score) << c.fen;
    }
}

TEST(Evaluate, CastlingTermsFollowCountersAndFlags) {
    // An empty board with clear counters: the four rights cancel.
    ktBoard empty(ktBoard::Squares{});
    EXPECT_EQ(empty.Evaluate(), 0);

    // White castles, then the black king steps: +85 for having castled, no rights left, and
    // the rook on f1 reads 7.
    ktBoard board = boardFromFen("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    board.move(ktPlainMove{
        .from = 60, .to = 62, .kind = ktMoveKind::Castling, .secondFrom = 63, .secondTo = 61});
    board.move(ktPlainMove{.from = 4, .to = 12});
    EXPECT_EQ(board.Evaluate(), 5000 + 7 + 85);

    // A rook captured on its corner leaves its right standing for the score.
    ktBoard captured = boardFromFen("4k3/8/8/8/8/8/6b1/4K2R b K - 0 1");
    captured.move(ktPlainMove{.from = 54, .to = 63});
    EXPECT_TRUE(captured.shortCastlingRights(true));
    EXPECT_EQ(captured.Evaluate(), -(3050 - 20) + 22);
}

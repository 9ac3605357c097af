// Leaf counts over the strict legal moves against published figures and a separate counter.
//
// The rules list a promotion once (the piece is chosen after the move), so wherever promotions
// occur the counts are lower than the published ones, which count four moves per promotion.
// Those expected figures come from the separate reference counter beside this file: it first
// reproduces every published figure when it counts four moves per promotion, and then gives the
// figure with one move per promotion that the rules must match.
#include "tools/perft/perft.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <random>

#include "chess/logic/ktBoard.h"
#include "reference_move_counter.hpp"
#include "tests/chess/logic/board_test_access.hpp"

namespace {

struct PerftCase {
    const char* name;
    const char* fen;
    int depth;
    std::uint64_t published;  // four moves per promotion
    std::uint64_t once;       // one move per promotion
};

const PerftCase kCases[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281, 197281},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862,
     97862},
    {"position 3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 43238, 43238},
    {"position 4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467,
     8087},
    {"position 4 mirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 3,
     9467, 8087},
    {"position 5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379, 54007},
    {"position 6", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3,
     89890, 89890},
};

class Perft : public testing::TestWithParam<PerftCase> {};

}  // namespace

TEST_P(Perft, ReferenceCounterReproducesThePublishedFigure) {
    const PerftCase& c = GetParam();
    EXPECT_EQ(reference::perft(c.fen, c.depth, true), c.published);
}

TEST_P(Perft, RulesCountEveryPlyLikeTheReference) {
    const PerftCase& c = GetParam();
    ktBoard board = boardFromFen(c.fen);
    for (int depth = 1; depth <= c.depth; ++depth) {
        EXPECT_EQ(varnel::perft::perft(board, depth), reference::perft(c.fen, depth, false))
            << "depth " << depth;
    }
    EXPECT_EQ(varnel::perft::perft(board, c.depth), c.once);
    EXPECT_EQ(board.toFen(), boardFromFen(c.fen).toFen()) << "perft must leave the board as it was";
}

TEST_P(Perft, EachPromotionGivesThePublishedFigure) {
    const PerftCase& c = GetParam();
    ktBoard board = boardFromFen(c.fen);
    EXPECT_EQ(varnel::perft::perft(board, c.depth, {.eachPromotion = true}), c.published);
    EXPECT_EQ(board.toFen(), boardFromFen(c.fen).toFen());
}

INSTANTIATE_TEST_SUITE_P(StandardPositions, Perft, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PerftCase>& param) {
                             std::string name = param.param.name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

// Random positions from play, where the reference and the rules must agree one and two plies on.
TEST(PerftRandomPlay, RulesAgreeWithTheReferenceAlongRandomGames) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 random(seed);
        ktBoard board;
        for (int ply = 0; ply < 120; ++ply) {
            const std::string fen = board.toFen();
            ASSERT_EQ(varnel::perft::perft(board, 2), reference::perft(fen, 2, false)) << fen;
            ktMoveBuffer legal;
            board.findStrictLegalMoves(board.whiteTurnToMove(), legal);
            if (legal.empty()) break;
            board.move(legal[random() % legal.size()]);
        }
    }
}

// The engine against itself, as a GUI runs a match: 100 games at movetime 50, each from a few
// random opening plies. A side that thinks itself well ahead must play for the win, never
// complete a threefold repetition, which would draw the game it leads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>
#include <thread>

#include "chess/logic/ktBoard.h"
#include "chess/notation/ktCoordinateMove.h"
#include "tests/tools/uci/test_session.hpp"

namespace {

using namespace varnel::uci::testing;

constexpr int kGames = 100;
constexpr int kOpeningPlies = 4;
constexpr int kMostPlies = 300;    // then the game is left as a draw
constexpr long long kAhead = 300;  // centipawns

// The mover's view of the position from its last info line: centipawns, a mate as very much.
long long scoreOf(const std::vector<std::string>& reply) {
    const std::vector<std::string> infos = infoLines(reply);
    if (infos.empty()) return 0;
    const std::string& last = infos.back();
    if (last.find(" score mate ") != std::string::npos)
        return field(last, "mate") > 0 ? 1000000 : -1000000;
    return field(last, "cp");
}

struct Outcome {
    bool repetition = false;  // ended by a threefold repetition
    bool byTheSideAhead = false;
    int plies = 0;
};

Outcome playGame(int index) {
    std::mt19937 random(static_cast<unsigned>(index));
    ktBoard board;
    std::string moves;
    Outcome outcome;
    Session sides[2];
    for (Session& side : sides) side.send("setoption name Threads value 1");
    for (int ply = 0; ply < kMostPlies; ++ply, outcome.plies = ply) {
        const ktPositionState state = board.positionState();
        if (state == ktPositionState::Checkmate || state == ktPositionState::Stalemate ||
            board.fiftyMoveRule())
            break;
        const bool white = board.whiteTurnToMove();
        std::string text;
        long long score = 0;
        if (ply < kOpeningPlies) {
            const ktBoard::MoveList legal = board.findStrictLegalMoves(white);
            text = ktCoordinateText(board, ktToPlain(*legal[random() % legal.size()]));
        } else {
            Session& side = sides[white ? 0 : 1];
            side.send("position startpos" + (moves.empty() ? "" : " moves" + moves));
            const std::vector<std::string> reply = side.send("go movetime 50");
            EXPECT_FALSE(reply.empty()) << "game " << index << " after" << moves;
            if (reply.empty()) break;
            text = bestMove(reply.back());
            score = scoreOf(reply);
        }
        const std::optional<ktPlainMove> move = ktReadCoordinateMove(board, text);
        EXPECT_TRUE(move) << "game " << index << ": " << text << " after" << moves;
        if (!move) break;
        ktMakeCoordinateMove(board, *move);
        moves += " " + text;
        if (board.threefoldRepetition()) {
            outcome.repetition = true;
            outcome.byTheSideAhead = score >= kAhead;
            if (outcome.byTheSideAhead)
                ADD_FAILURE() << "game " << index << ": " << text << " repeats at " << score
                              << " cp, after" << moves;
            break;
        }
    }
    return outcome;
}

}  // namespace

TEST(SelfPlay, TheSideAheadNeverRepeats) {
    std::atomic<int> next{0}, repetitions{0}, byTheSideAhead{0}, plies{0};
    const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w) {
        pool.emplace_back([&] {
            for (int game; (game = next++) < kGames;) {
                const Outcome outcome = playGame(game);
                repetitions += outcome.repetition;
                byTheSideAhead += outcome.byTheSideAhead;
                plies += outcome.plies;
            }
        });
    }
    for (std::thread& t : pool) t.join();
    std::printf(
        "%d games, %d plies, %d threefold repetitions, %d of them by a side ahead by %lld cp\n",
        kGames, plies.load(), repetitions.load(), byTheSideAhead.load(), kAhead);
    EXPECT_EQ(byTheSideAhead.load(), 0);
}

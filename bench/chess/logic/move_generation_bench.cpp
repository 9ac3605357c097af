// Move generation plus making and taking back every generated move, through the shared face
// (records on the heap) and the plain face (caller's buffer, no allocation).
#include <benchmark/benchmark.h>

#include <string>

#include "chess/logic/ktBoard.h"

namespace {

const char* const kPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
};

ktBoard boardFor(const benchmark::State& state) {
    std::string error;
    return *ktBoard::fromFen(kPositions[state.range(0)], error);
}

void report(benchmark::State& state, std::int64_t made) {
    state.SetItemsProcessed(state.iterations());  // generations
    state.counters["moves/s"] =
        benchmark::Counter(static_cast<double>(made), benchmark::Counter::kIsRate);
}

void SharedFace(benchmark::State& state) {
    ktBoard board = boardFor(state);
    std::int64_t made = 0;
    for (auto _ : state) {
        const auto moves = board.findLegalMoves(board.whiteTurnToMove());
        for (const auto& m : moves) {
            board.move(m);
            board.revert();
        }
        made += static_cast<std::int64_t>(moves.size());
    }
    report(state, made);
}

void PlainFace(benchmark::State& state) {
    ktBoard board = boardFor(state);
    ktMoveBuffer moves;
    std::int64_t made = 0;
    for (auto _ : state) {
        board.findLegalMoves(board.whiteTurnToMove(), moves);
        for (const auto& m : moves) {
            board.move(m);
            board.revert();
        }
        made += static_cast<std::int64_t>(moves.size());
    }
    report(state, made);
}

// 0 = start position, 1 = Kiwipete, 2 = a quiet middlegame.
BENCHMARK(SharedFace)->DenseRange(0, 2);
BENCHMARK(PlainFace)->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();

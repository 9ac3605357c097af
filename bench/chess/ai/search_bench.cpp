// Time to move of the computer opponent over a fixed suite of 20 positions, at each difficulty
// and at depth 5: the reference search beside the fast one on one thread and on several, with
// nodes, nodes per second, the speed-up, and a check that every root value agrees.
//
//   varnel-search-bench [--quick] [--threads N]
//   taskset -c 0,1 varnel-search-bench --threads 2     (the two-core figures)
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "chess/ai/search/ktBenchPositions.h"
#include "chess/ai/search/ktRootSearch.h"
#include "chess/logic/ktBoard.h"

namespace {

using Phase = ktBenchPhase;

const char* phaseName(Phase phase) {
    return phase == Phase::Opening ? "opening" : phase == Phase::Middlegame ? "middle" : "endgame";
}

// One search of one position. `values` holds the root moves' values in list order, which is what
// lets two runs be compared.
struct Run {
    double seconds = 0;
    std::uint64_t nodes = 0;
    std::vector<std::int32_t> values;
};

// Runs `search` on `moves` and reads the results back out of the moves themselves, where the
// search leaves each value in `val`. The clock stops before the values are copied, so the copying
// is not counted.
template <class F>
Run timed(F search, ktBoard::MoveList& moves) {
    const auto start = std::chrono::steady_clock::now();
    const ktRootSearchStats stats = search(moves);
    Run run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.nodes = stats.nodes;
    for (const auto& m : moves) run.values.push_back(m->val);
    return run;
}

// Sums over the positions of one setting: seconds for the three searches, nodes for the two fast
// ones.
struct Totals {
    double reference = 0, one = 0, many = 0;
    std::uint64_t oneNodes = 0, manyNodes = 0;
};

// A run too short for the clock to measure gives 0 instead of a division by zero. For example,
// 500,000 nodes in 0.25 s are 2,000,000 per second, printed as 2000 kn/s.
double nps(const Run& run) {
    return run.seconds > 0 ? run.nodes / run.seconds : 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false;
    // `hardware_concurrency` may return 0 when the count is unknown; one thread is then used.
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            quick = true;
        } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            // `atoi` gives 0 for text that is no number, which becomes one thread. A `--threads`
            // with nothing after it ends in the usage message instead.
            threads = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: varnel-search-bench [--quick] [--threads N]\n");
            return 2;
        }
    }

    // Difficulties 0..3 search 1..4 plies below a root move (5 below 10 root moves); then depth 5.
    struct Setting {
        const char* name;
        ktSearchDepths depths;
    };
    std::vector<Setting> settings = {{"difficulty 0", {1, 1, 5}},
                                     {"difficulty 1", {2, 2, 5}},
                                     {"difficulty 2", {3, 3, 5}},
                                     {"difficulty 3", {4, 4, 5}},
                                     {"depth 5", {5, 5, 5}}};
    const auto kSuite = ktBenchPositions();
    std::size_t positions = kSuite.size();
    if (quick) {
        settings = {{"depth 2 (quick)", {1, 1, 1}}};
        // The loop below indexes the suite up to this count, so the suite must hold at least three
        // positions.
        positions = 3;
    }

    bool allEqual = true;
    std::printf("threads for the parallel column: %d\n", threads);
    for (const Setting& setting : settings) {
        std::printf("\n== %s\n%-8s %3s | %9s %9s | %9s %9s %8s %6s | %9s %6s | %s\n", setting.name,
                    "phase", "n", "ref ms", "ref kn/s", "fast1 ms", "nodes", "kn/s", "x",
                    "fastN ms", "x", "values");
        Totals middle, all;
        for (std::size_t p = 0; p < positions; ++p) {
            std::string error;
            std::optional<ktBoard> board = ktBoard::fromFen(kSuite[p].fen, error);
            if (!board) {
                std::fprintf(stderr, "bad FEN %s: %s\n", kSuite[p].fen, error.c_str());
                return 1;
            }
            const bool white = board->whiteTurnToMove();
            // Nothing here sets the flag, so both fast searches run to their end.
            std::atomic<bool> stop{false};
            ktBoard::MoveList a = board->findStrictLegalMoves(white), b = a, c = a;
            for (auto* list : {&b, &c}) {
                // The copied lists get move records of their own. Without this, a search writing
                // its values through one list could change the moves of another, and the
                // comparison would prove nothing.
                for (auto& m : *list) m = ktToRecord(ktToPlain(*m));
            }
            // The three searches run one after another on the same board, so none competes with
            // another for the processor.
            const Run ref = timed(
                [&](auto& moves) {
                    return ktSearchRootMovesReference(*board, moves, white, setting.depths);
                },
                a);
            const Run one = timed(
                [&](auto& moves) {
                    return ktSearchRootMoves(*board, moves, white, setting.depths, 1, stop);
                },
                b);
            const Run many = timed(
                [&](auto& moves) {
                    return ktSearchRootMoves(*board, moves, white, setting.depths, threads, stop);
                },
                c);
            // Values are compared place by place, and the number of moves must match too. Node
            // counts are left out: only the root values have to agree.
            const bool equal = ref.values == one.values && ref.values == many.values;
            allEqual = allEqual && equal;
            std::printf("%-8s %3zu | %9.1f %9.0f | %9.2f %9llu %8.0f %6.1f | %9.2f %6.1f | %s\n",
                        phaseName(kSuite[p].phase), a.size(), ref.seconds * 1e3, nps(ref) / 1e3,
                        one.seconds * 1e3, static_cast<unsigned long long>(one.nodes),
                        nps(one) / 1e3, ref.seconds / one.seconds, many.seconds * 1e3,
                        ref.seconds / many.seconds, equal ? "equal" : "DIFFERENT");
            // Every position counts towards `all`; one that is no middlegame puts a null pointer
            // in the second place, which is skipped.
            for (Totals* t : {&all, kSuite[p].phase == Phase::Middlegame ? &middle : nullptr}) {
                if (!t) continue;
                t->reference += ref.seconds;
                t->one += one.seconds;
                t->many += many.seconds;
                t->oneNodes += one.nodes;
                t->manyNodes += many.nodes;
            }
        }
        for (const auto& [label, t] : {std::pair{"middlegames", middle}, std::pair{"all", all}}) {
            // No time was added if no position of this group ran, as can happen to the middlegames
            // with `--quick`; skipping it avoids dividing by zero.
            if (t.reference == 0) continue;
            // The speed-up is a ratio of summed times, so slow positions weigh more. With
            // reference times of 1 s and 9 s against 0.1 s and 3 s, it is 10 / 3.1, about x3.2,
            // not the x6.5 that averaging x10 and x3 would give.
            std::printf(
                "%-12s ref %.3f s, fast 1 thread %.3f s (x%.1f), fast %d threads %.3f s (x%.1f); "
                "nodes %.2fM / %.2fM\n",
                label, t.reference, t.one, t.reference / t.one, threads, t.many,
                t.reference / t.many, t.oneNodes / 1e6, t.manyNodes / 1e6);
        }
    }
    std::printf("\nroot values %s\n", allEqual ? "identical everywhere" : "DIFFER");
    // A script can rely on the exit code: 0 when all values agree, 1 when some differ or a
    // position cannot be read, 2 for wrong arguments.
    return allEqual ? 0 : 1;
}

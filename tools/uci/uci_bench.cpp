/*
 * Searches the benchmark positions one after another with a fixed depth and adds up their nodes.
 * Progress and the total go out through reply as info strings, and the shared stop flag is passed
 * into each search.
 */
#include "tools/uci/uci_bench.hpp"

#include <string>

#include "chess/ai/search/ktBenchPositions.h"
#include "chess/ai/search/ktRootSearch.h"

namespace varnel::uci {

void runBench(int depth, const std::atomic<bool>& stop, const Reply& reply) {
    // The root move uses one ply itself, so depth 5 searches 4 plies below it. depth must be at
    // least 1, since 0 would wrap to 255 in this type.
    const auto below = static_cast<std::uint8_t>(depth - 1);
    const Clock::time_point start = Clock::now();
    std::uint64_t nodes = 0;
    int index = 0;
    for (const ktBenchPosition& position : ktBenchPositions()) {
        std::string error;
        const std::optional<ktBoard> board = ktBoard::fromFen(position.fen, error);
        const bool white = board->whiteTurnToMove();
        ktBoard::MoveList moves = ktBoard(*board).findStrictLegalMoves(white);
        const ktRootSearchStats stats =
            ktSearchRootMoves(*board, moves, white, {below, below, below}, 1, stop);
        // No total is sent after a stop, as a partial sum could not be compared with a full one.
        if (stats.stopped) return reply("info string bench stopped");
        nodes += stats.nodes;
        reply("info string bench position " + std::to_string(++index) + " nodes " +
              std::to_string(stats.nodes));
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    reply("info string bench depth " + std::to_string(depth) + " positions " +
          std::to_string(index) + " nodes " + std::to_string(nodes) + " time " +
          std::to_string(ms) + " nps " +
          std::to_string(ms > 0 ? nodes * 1000 / static_cast<std::uint64_t>(ms) : 0));
}

}  // namespace varnel::uci

#include "chess/ai/search/ktRootSearch.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "chess/ai/search/ktFastSearch.h"
#include "chess/ai/search/ktReferenceSearch.h"
#include "chess/ai/values/ktValueModifiers.h"

int ktChooseDepth(std::size_t rootCount, std::int8_t positionalVal, const ktSearchDepths& depths) {
    if (rootCount < 10) return depths.endGame;
    return positionalVal > ktValueModifiers::AlphaBeta_Strong_Delineation ? depths.strong : depths.weak;
}

ktRootSearchStats ktSearchRootMoves(const ktBoard& board, const ktBoard::MoveList& rootMoves, bool asWhite,
                                    const ktSearchDepths& depths, int threads, const std::atomic<bool>& stop,
                                    const ktRootProgress& progress) {
    const int total = static_cast<int>(rootMoves.size());
    std::atomic<int> next{0};
    std::atomic<std::uint64_t> nodes{0};
    std::mutex progressMutex;  // keeps the progress calls in falling order
    int movesLeft = total;

    // Each worker takes the next unsearched root move until none is left; the values do not
    // depend on which worker searched which move.
    // The table grows with the depth: small searches should not pay for clearing a big one.
    int deepest = 0;
    for (const auto& m : rootMoves) deepest = std::max(deepest, ktChooseDepth(rootMoves.size(), m->positionalVal, depths));
    const int tableBits = std::clamp(8 + 2 * deepest, 10, 17);
    auto work = [&] {
        ktFastSearch search(board, stop, tableBits);
        for (int i = next++; i < total && !stop.load(); i = next++) {
            ktSimpleMove& root = *rootMoves[i];
            const int depth = ktChooseDepth(rootMoves.size(), root.positionalVal, depths);
            const std::int32_t value = search.searchRootMove(ktToPlain(root), depth, !asWhite);
            if (stop.load()) break;
            root.val = value;
            std::lock_guard lock(progressMutex);
            --movesLeft;
            if (progress) progress(movesLeft, total);
        }
        nodes += search.nodes();
    };

    // Shallow searches take well under a millisecond: starting threads would cost more.
    const int helpers = deepest <= 2 ? 0 : std::clamp(threads, 1, std::max(total, 1)) - 1;
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (int i = 0; i < helpers; ++i) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    return {nodes.load(), stop.load()};
}

ktRootSearchStats ktSearchRootMovesReference(ktBoard& board, const ktBoard::MoveList& rootMoves, bool asWhite,
                                             const ktSearchDepths& depths) {
    ktRootSearchStats stats;
    for (const auto& root : rootMoves) {
        const int depth = ktChooseDepth(rootMoves.size(), root->positionalVal, depths);
        root->val = ktReferenceAlfaBeta(board, root, depth, INT32_MIN, INT32_MAX, !asWhite, &stats.nodes);
    }
    return stats;
}

void ktSortMovesOnBoardValue(ktBoard::MoveList& moves, bool white) {
    std::stable_sort(moves.begin(), moves.end(), [white](const auto& a, const auto& b) {
        return white ? a->val > b->val : a->val < b->val;
    });
}

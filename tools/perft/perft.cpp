/*
 * Walks the tree of strict legal moves: perft lists them and hands each to below, which makes it,
 * calls perft one ply shallower and takes it back. perftDivide does the same for the root moves
 * but keeps their counts apart. The whole recursion shares one board, so every move needs its
 * revert before the next is made.
 */
#include "tools/perft/perft.hpp"

#include <cstdlib>

namespace varnel::perft {
namespace {

bool promotes(const ktBoard& board, const ktPlainMove& m) {
    // Reads the origin square, so ask before the move is made.
    return std::abs(board.squares[m.from]) == 1 && (m.to <= 7 || m.to >= 56);
}

// The leaves below m, made on board: once, or for each promotion piece in turn.
std::uint64_t below(ktBoard& board, const ktPlainMove& m, int depth, const PerftOptions& options) {
    if (!options.eachPromotion || !promotes(board, m)) {
        board.move(m);
        const std::uint64_t count = perft(board, depth - 1, options);
        board.revert();
        return count;
    }
    std::uint64_t count = 0;
    for (int kind : {5, 2, 3, 4}) {
        board.move(m);
        board.promote(kind);
        count += perft(board, depth - 1, options);
        board.revert();
    }
    return count;
}

}  // namespace

std::uint64_t perft(ktBoard& board, int depth, const PerftOptions& options) {
    if (depth <= 0) return 1;
    // Zero adds nothing to the caller's sum, so a stopped count stays partial.
    if (options.stop && options.stop->load(std::memory_order_relaxed)) return 0;
    ktMoveBuffer moves;
    board.findStrictLegalMoves(board.whiteTurnToMove(), moves);
    std::uint64_t nodes = 0;
    for (const ktPlainMove& m : moves) {
        // The last ply is counted from the list without making the moves; the 4 must match the
        // kinds tried in below.
        nodes += depth == 1 ? (options.eachPromotion && promotes(board, m) ? 4 : 1)
                            : below(board, m, depth, options);
    }
    return nodes;
}

std::vector<std::pair<ktPlainMove, std::uint64_t>> perftDivide(ktBoard& board, int depth,
                                                               const PerftOptions& options) {
    std::vector<std::pair<ktPlainMove, std::uint64_t>> counts;
    if (depth <= 0) return counts;
    ktMoveBuffer moves;
    board.findStrictLegalMoves(board.whiteTurnToMove(), moves);
    for (const ktPlainMove& m : moves) {
        if (options.stop && options.stop->load(std::memory_order_relaxed)) break;
        counts.emplace_back(m, below(board, m, depth, options));
    }
    return counts;
}

}  // namespace varnel::perft

/*
 * Plain recursive minimax with alpha-beta: each call makes one move, scores the resulting position
 * from its replies or from the evaluation, and takes the move back. All calls work on the same
 * board, so each return is preceded by a revert that matches the move made on entry.
 */
#include "chess/ai/search/ktReferenceSearch.h"

#include "chess/ai/search/ktStalemate.h"

std::int32_t ktReferenceAlfaBeta(ktBoard& board, const std::shared_ptr<ktSimpleMove>& node,
                                 int depth, std::int32_t alpha, std::int32_t beta, bool maximizing,
                                 std::uint64_t* nodes) {
    board.move(node);
    if (nodes) ++*nodes;
    if (depth == 0) {
        const std::int32_t value = board.Evaluate();
        board.revert();
        return value;
    }
    // A stalemate is a draw, whatever lies beyond it.
    const ktBoard::MoveList children = board.findLegalMoves(maximizing);
    if (ktIsStalemated(board, maximizing, children)) {
        board.revert();
        return 0;
    }
    std::int32_t best;
    if (maximizing) {
        best = INT32_MIN;
        for (const auto& c : children) {
            const std::int32_t v =
                ktReferenceAlfaBeta(board, c, depth - 1, alpha, beta, false, nodes);
            if (v > best) best = v;
            if (best > alpha) alpha = best;
            // Equality does not cut: with beta at 50, an alpha of 50 searches on and 51 stops the
            // loop.
            if (alpha > beta) break;
        }
    } else {
        best = INT32_MAX;
        for (const auto& c : children) {
            const std::int32_t v =
                ktReferenceAlfaBeta(board, c, depth - 1, alpha, beta, true, nodes);
            if (v < best) best = v;
            if (best < beta) beta = best;
            if (beta < alpha) break;
        }
    }
    // Undone after the loop, since the children were played from this position.
    board.revert();
    return best;
}

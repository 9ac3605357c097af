#pragma once

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "chess/logic/ktBoard.h"

namespace varnel::perft {

// Leaf counts over the strict legal moves.

// How to count: the rules list a promotion once (the piece is chosen afterwards); the usual
// count takes each of the four pieces as a move of its own. A raised stop flag ends the count
// early, with a partial result.
struct PerftOptions {
    bool eachPromotion = false;               ///< count a promotion as four moves
    const std::atomic<bool>* stop = nullptr;  ///< polled at every position when given
};

/// Number of leaf positions depth plies below the board's position (1 at depth 0). The board is
/// left as it was.
std::uint64_t perft(ktBoard& board, int depth, const PerftOptions& options = {});
/// The leaf count below each strict legal root move, in list order (a promotion once, as its
/// queen, whose count covers all four pieces when eachPromotion is set).
std::vector<std::pair<ktPlainMove, std::uint64_t>> perftDivide(ktBoard& board, int depth,
                                                               const PerftOptions& options = {});

}  // namespace varnel::perft

#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "chess/logic/ktBoard.h"

namespace varnel::perft {

// Leaf counts over the strict legal moves.

/// Number of leaf positions depth plies below the board's position (1 at depth 0). The board is
/// left as it was.
std::uint64_t perft(ktBoard& board, int depth);
/// The leaf count below each strict legal root move, in list order.
std::vector<std::pair<ktPlainMove, std::uint64_t>> perftDivide(ktBoard& board, int depth);

}  // namespace varnel::perft

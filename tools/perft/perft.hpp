#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chess/logic/ktBoard.h"

namespace varnel::perft {

// Leaf counts over the strict legal moves, and the coordinate text of moves ("e2e4", "e7e8q").

/// Number of leaf positions depth plies below the board's position (1 at depth 0). The board is
/// left as it was.
std::uint64_t perft(ktBoard& board, int depth);
/// The leaf count below each strict legal root move, in list order.
std::vector<std::pair<ktPlainMove, std::uint64_t>> perftDivide(ktBoard& board, int depth);

/// "e2e4"; a pawn reaching the last rank gets "q", since the board promotes to a queen; castling
/// is the king's move ("e1g1").
std::string coordinateText(const ktBoard& board, const ktPlainMove& move);
/// The strict legal move named by coordinate text (an optional promotion letter q, r, b or n
/// is returned in promotion), or nothing when no legal move has that text.
std::optional<ktPlainMove> findMoveByText(ktBoard& board, std::string_view text, char& promotion);

}  // namespace varnel::perft

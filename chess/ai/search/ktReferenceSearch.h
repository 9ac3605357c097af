#pragma once

#include <cstdint>
#include <memory>

#include "chess/logic/ktBoard.h"

// The search in its plainest form, over the board's shared face: a fresh list of shared records
// at every node, a full evaluation at every leaf, the generator's own move order. It is slow on
// purpose and serves as the oracle that the fast search must match value for value.

/// Makes node on board, searches depth further plies with alpha-beta (strict cut-offs, the best
/// value unclamped), takes node back and returns the value; maximizing is true when White moves
/// after node. A position with depth remaining whose side to move is stalemated (ktIsStalemated)
/// is worth 0 and not searched further. nodes, when given, counts the positions visited (one per
/// make).
std::int32_t ktReferenceAlfaBeta(ktBoard& board, const std::shared_ptr<ktSimpleMove>& node,
                                 int depth, std::int32_t alpha, std::int32_t beta, bool maximizing,
                                 std::uint64_t* nodes = nullptr);

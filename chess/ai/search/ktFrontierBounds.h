#pragma once

#include <cstdint>

#include "chess/logic/ktBoard.h"

// The best move of a position on the search's last ply, bounded without running the generator.
// Every move the generator can list (castling, en passant, promotions, the pass move aside) is
// among the side's geometric moves, which are enumerated here and scored exactly, so the best of
// them bounds the best listed move from above. Some of them the generator lists for certain:
// when the side is not in check, a move of a piece other than the king that no enemy slider
// could pin (none stands beyond it on a line from its king) is never filtered out. The best of
// those bounds the best listed move from below, and when it is also the best geometric move the
// position's value is known exactly.
struct ktFrontierBounds {
    static constexpr std::int32_t None = INT32_MIN / 2;  ///< no such move
    std::int32_t bestGain = None;  ///< best score change of any geometric move, in the side's favour
    std::int32_t sureGain = None;  ///< best change among the moves surely listed
    std::int32_t worstGain = 0;    ///< no listed move, the pass move included, does worse than this
    bool castlingPossible = false; ///< a castling move may be listed; its change is not included
};

// The position as the bounds need it.
struct ktFrontierQuery {
    bool white = true;  ///< the side to move
    bool longRight = false;   ///< the side's long castling right
    bool shortRight = false;  ///< the side's short castling right
    std::uint8_t enPassantVictim = ktGlobal::NoSquare;  ///< a pawn that just stepped twice
};

/// The bounds for squares.
ktFrontierBounds ktBoundFrontier(const ktBoard::Squares& squares, const ktFrontierQuery& query);

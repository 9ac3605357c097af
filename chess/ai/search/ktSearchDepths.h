#pragma once

#include <cstddef>
#include <cstdint>

// The three remaining depths a search gives its root moves. A depth counts the plies searched
// after the root move itself; depth 0 scores the position right after the root move.
struct ktSearchDepths {
    std::uint8_t weak = 4;     ///< root moves at or below the strong threshold, 10+ root moves
    std::uint8_t strong = 4;   ///< root moves above the strong threshold, 10+ root moves
    std::uint8_t endGame = 5;  ///< every root move when the side has fewer than 10
};

/// The depth for one root move of a side with rootCount legal moves: the end-game depth below
/// 10 moves, otherwise the strong depth for a positional value strictly above the threshold.
int ktChooseDepth(std::size_t rootCount, std::int8_t positionalVal, const ktSearchDepths& depths);

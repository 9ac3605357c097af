#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "chess/ai/search/ktNodeBudget.h"
#include "chess/ai/search/ktSearchDepths.h"
#include "chess/ai/search/ktSearchRules.h"
#include "chess/ai/search/ktTranspositionTable.h"
#include "chess/logic/ktBoard.h"

// Searching every root move of a position and ordering the results: the part of the computer
// opponent that does not depend on the engine layer, shared by the engine component, the UCI
// front end, the tests and the benchmark.

/// Called after each root move is searched with (root moves left, root moves in total). The
/// calls are serialised and the count falls by one with each.
using ktRootProgress = std::function<void(int movesLeft, int total)>;

/// What a root search did.
struct ktRootSearchStats {
    std::uint64_t nodes = 0;  ///< positions visited, over all root moves
    bool stopped = false;     ///< the stop flag ended it; the values are then incomplete
};

/// What the threads of a root search share with its caller; both are optional.
struct ktSearchShare {
    /// The transposition table, kept by the caller (across depths or searches, sized as it
    /// likes). Without one the search makes its own, sized for its depth.
    ktTranspositionTable* table = nullptr;
    /// Counts the positions visited while the threads search, and may end the search.
    ktNodeBudget* budget = nullptr;
    /// What the search values: the game's own search unless told otherwise.
    ktSearchRules rules = ktSearchRules::Difficulty;
};

/// Writes into each root move's val its value at the depth ktChooseDepth gives it, searching
/// on up to `threads` threads, each on its own copy of board (board itself is only read), all
/// with one transposition table; from 4 plies on, the threads share out the replies of the last
/// few root moves. Under the game's rules the values are exactly those of ktReferenceAlfaBeta with
/// the full window.
ktRootSearchStats ktSearchRootMoves(const ktBoard& board, const ktBoard::MoveList& rootMoves,
                                    bool asWhite, const ktSearchDepths& depths, int threads,
                                    const std::atomic<bool>& stop,
                                    const ktRootProgress& progress = {},
                                    const ktSearchShare& share = {});

/// The same with ktReferenceAlfaBeta on board itself, one move after the other (the oracle).
ktRootSearchStats ktSearchRootMovesReference(ktBoard& board, const ktBoard::MoveList& rootMoves,
                                             bool asWhite, const ktSearchDepths& depths);

/// Orders moves best first for the side (highest val first for White, lowest for Black);
/// moves of equal val keep their order, so sorting twice changes nothing.
void ktSortMovesOnBoardValue(ktBoard::MoveList& moves, bool white);

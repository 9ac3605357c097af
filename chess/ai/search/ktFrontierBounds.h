#pragma once

#include <cstdint>

#include "chess/logic/ktBoard.h"

// What can be said about a position's best move without generating the moves, for the last ply
// of the search. These facts hold whatever the generator's finer rules (pins, checks, king
// safety), because they rest only on what a single move can possibly do:
// - maxLoss: no move, the pass move included, changes the score against the side by more than
//   this: the worst square change of one of its pieces, plus what castling can cost while the
//   side still has a right (after a pass the board marks its own side to move as castled);
// - gainBound: no move changes the score in the side's favour by more than this: the most
//   valuable enemy piece that any of the side's pieces bears on (a superset of the captures the
//   generator can produce), a promotion if a pawn stands on its seventh rank, the best square
//   change of one of its pieces, and what castling can bring;
// - sureCapture: a capture the generator always lists: the side is not in check, the capturing
//   piece is not its king and shares no line with its own king (so no pin can touch it).
struct ktFrontierBounds {
    std::int32_t maxLoss = 0;     ///< against the side
    std::int32_t gainBound = 0;   ///< in the side's favour
    bool hasSureCapture = false;  ///< whether sureCapture holds a move
    ktPlainMove sureCapture;      ///< a capture of the most valuable piece one can be sure of
};

// The position and what the caller still needs to know, all gains in the side's favour.
struct ktFrontierQuery {
    bool white = true;              ///< the side to move
    bool boardTurnWhite = true;     ///< the board's own turn (differs from `white` after a pass)
    bool hasCastlingRight = false;  ///< the side may still castle one way or the other
    std::uint8_t enPassantVictim = ktGlobal::NoSquare;  ///< a pawn that just stepped twice
    std::int32_t sureMustGain = 0;  ///< a sure capture matters only if it gains more than this
    std::int32_t boundMustStayBelow = 0;  ///< gainBound matters only while below this
};

/// The bounds for squares; work that cannot matter by the query's thresholds is skipped (maxLoss
/// alone when it already settles the position, no sure capture once none could gain enough).
ktFrontierBounds ktBoundFrontier(const ktBoard::Squares& squares, const ktFrontierQuery& query);

#pragma once

#include <array>
#include <cstdint>

#include "chess/logic/ktBoard.h"

// The moves a side's pieces can make on the board by geometry alone, found with bit masks and
// without the generator: pawn steps, double steps and captures (en passant included), knight
// and king steps, slider rays up to the first piece, and castling where the generator allows
// it. King moves and castlings the generator is known to drop are left out. The generator's
// list, the pass move aside, is always among them.
//
// When the side is not in check, the generator lists each of them for certain except the moves
// of a piece that an enemy slider might pin; those, and every move in check, are marked
// uncertain. The generator's rules used here: it drops exactly the king moves onto empty squares
// that an enemy piece other than a pawn can move to; it drops castling in check and when an
// enemy move reaches a square the king passes or lands on; it filters other moves only for pins
// and checks.
//
// Each move also carries its change of the score in the mover's favour, computed without making
// it; castling is left at 0 (the caller makes it to score it).
struct ktGeometricMoves {
    ktMoveBuffer moves;                                  ///< every geometric move
    std::array<bool, ktMoveBuffer::Capacity> sure{};     ///< listed by the generator for certain
    std::array<std::int32_t, ktMoveBuffer::Capacity> gain{};  ///< score change for the mover
    bool inCheck = false;                                ///< the side's king is attacked
    std::size_t sureCount = 0;                           ///< how many moves are sure
};

// The side and what the board knows beyond its squares.
struct ktGeometricQuery {
    bool white = true;        ///< the side to move
    bool longRight = false;   ///< the side's long castling right
    bool shortRight = false;  ///< the side's short castling right
    std::uint8_t enPassantVictim = ktGlobal::NoSquare;  ///< a pawn that just stepped twice
};

/// Fills out with the side's geometric moves on squares.
void ktFindGeometricMoves(const ktBoard::Squares& squares, const ktGeometricQuery& query, ktGeometricMoves& out);

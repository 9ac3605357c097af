#pragma once

#include <cstdint>

#include "chess/ai/values/ktPieceTerms.h"
#include "chess/logic/ktBoard.h"

// Move-by-move updates of the two parts of ktBoard::Evaluate: the piece part (material and
// per-square values) and the castling part (ktBoard::castlingScore). Their sum is exactly
// Evaluate().

/// Whether m takes a pawn to its last rank, where the board makes it a queen.
inline bool ktPromotes(const ktBoard::Squares& squares, const ktPlainMove& m) {
    return (m.to <= 7 && squares[m.from] == 1) || (m.to >= 56 && squares[m.from] == -1);
}
/// How the piece part changes when m is made on a board holding squares (before the move).
std::int32_t ktPieceDelta(const ktBoard::Squares& squares, const ktPlainMove& m);
/// Whether making m can change a castling counter or flag (a king move, castling, or a rook
/// leaving its own corner); other moves leave the castling part as it is.
bool ktTouchesCastling(const ktBoard::Squares& squares, const ktPlainMove& m);

#pragma once

#include <string>

class ktBoard;
class ktSimpleMove;

/// Which moves count as rivals when a piece move needs its origin written.
enum class ktRivals {
    Generated,  ///< the fast generator's list (the game's own text)
    Legal,      ///< only fully legal moves, as standard notation asks
};

/// One move in standard algebraic notation as seen on `board` before it is made, without check
/// marks: piece letter, disambiguation, "x", destination or castling, and "=" with the letter of
/// `promotionKind` (2 rook .. 5 queen) when the move promotes. `board` is only looked at.
std::string ktAlgebraicMove(ktBoard& board, const ktSimpleMove& m, int promotionKind,
                            ktRivals rivals = ktRivals::Generated);

/// "R", "N", "B", "Q", "K" for kinds 2 to 6; nothing for a pawn.
const char* ktPieceLetter(int kind);

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "chess/logic/moves/ktSimpleMove.h"

class ktBoard;

// Coordinate move text, as chess programs exchange moves: the from and to squares and, for a
// pawn reaching the last rank, the letter of the piece it becomes ("e2e4", "e1g1" for castling,
// "e7e8q", "e7e8n"). The piece a promotion names travels as the move's `promotedTo`.

/// The text of `move` as seen on `board` before it is made. A promotion gets the letter of the
/// move's `promotedTo` (a queen, the board's own choice, when it names none); the pass move is
/// "0000".
std::string ktCoordinateText(const ktBoard& board, const ktPlainMove& move);

/// The strict legal move `text` names on `board`, its `promotedTo` set to the kind the pawn
/// becomes (2 rook, 3 knight, 4 bishop, 5 queen; 0 when the move does not promote), or nothing
/// when none does. A promotion written without a letter is a queen; a letter other than q, r, b
/// or n, or one on a move that does not promote, names nothing. `board` is only looked at.
std::optional<ktPlainMove> ktReadCoordinateMove(ktBoard& board, std::string_view text);

/// Makes the move on `board` through its shared face (so the history holds its record), then
/// puts the piece its `promotedTo` names in place of the queen a promotion made.
void ktMakeCoordinateMove(ktBoard& board, const ktPlainMove& move);

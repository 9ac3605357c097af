/*
 * Rules out a missing king, then a check, and only then generates moves, so scratch is untouched
 * on earlier returns.
 */
#include "chess/ai/search/ktStalemate.h"

#include <algorithm>

bool ktIsStalemated(ktBoard& board, bool white, ktMoveBuffer& scratch) {
    const std::int8_t king = white ? 6 : -6;
    if (std::find(board.squares.begin(), board.squares.end(), king) == board.squares.end())
        return false;
    if (board.isChecked(white)) return false;
    board.findStrictLegalMoves(white, scratch);
    return scratch.empty();
}

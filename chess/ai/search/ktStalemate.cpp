#include "chess/ai/search/ktStalemate.h"

#include <algorithm>

bool ktHasLegalMove(ktBoard& board, bool white, ktMoveBuffer& scratch) {
    // The fast list holds every legal move: the first that passes the test settles it.
    board.findLegalMoves(white, scratch);
    return std::any_of(scratch.begin(), scratch.end(),
                       [&](const ktPlainMove& m) { return board.verifyLegality(m); });
}

bool ktIsStalemated(ktBoard& board, bool white, ktMoveBuffer& scratch) {
    const std::int8_t king = white ? 6 : -6;
    if (std::find(board.squares.begin(), board.squares.end(), king) == board.squares.end())
        return false;
    if (board.isChecked(white)) return false;
    return !ktHasLegalMove(board, white, scratch);
}

#include "chess/ai/search/ktStalemate.h"

#include <algorithm>

namespace {

// The side still has its king and the king is not attacked: the first half of a stalemate.
bool kingStandsFree(const ktBoard& board, bool white) {
    const std::int8_t king = white ? 6 : -6;
    return std::find(board.squares.begin(), board.squares.end(), king) != board.squares.end() &&
           !board.isChecked(white);
}

// The fast list holds every legal move: the first that passes the test settles it.
template <class Moves>
bool anyLegal(ktBoard& board, const Moves& moves) {
    return std::any_of(moves.begin(), moves.end(),
                       [&](const auto& m) { return board.verifyLegality(m); });
}

}  // namespace

bool ktHasLegalMove(ktBoard& board, bool white, ktMoveBuffer& scratch) {
    board.findLegalMoves(white, scratch);
    return anyLegal(board, scratch);
}

bool ktIsStalemated(ktBoard& board, bool white, ktMoveBuffer& scratch) {
    return kingStandsFree(board, white) && !ktHasLegalMove(board, white, scratch);
}

bool ktIsStalemated(ktBoard& board, bool white, const ktBoard::MoveList& fastList) {
    return kingStandsFree(board, white) && !anyLegal(board, fastList);
}

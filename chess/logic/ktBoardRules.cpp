// What follows from the history for the end of a game: the position key, repetitions, the move
// counts and how the position stands.
#include <algorithm>

#include "chess/logic/ktBoard.h"
#include "chess/logic/ktPositionKeys.h"

std::uint64_t ktBoard::positionKey() const {
    std::uint64_t key = _piecesKey;
    if (!_whiteTurnToMove) key ^= kPositionKeys.blackToMove;
    const unsigned rights =
        (shortCastlingAllowed(true) ? 1U : 0U) | (longCastlingAllowed(true) ? 2U : 0U) |
        (shortCastlingAllowed(false) ? 4U : 0U) | (longCastlingAllowed(false) ? 8U : 0U);
    key ^= kPositionKeys.castling[rights];
    std::uint8_t passedOver = 0;
    std::uint8_t pawnSquare = 0;
    if (_lastMoveWasDoubleStep(passedOver, pawnSquare) && _enPassantCanBeTaken(pawnSquare)) {
        key ^= kPositionKeys.enPassantFile[pawnSquare % 8];
    }
    return key;
}

bool ktBoard::_enPassantCanBeTaken(int pawnSquare) const {
    // A pawn of the other colour beside the one that stepped twice. Whether taking would leave
    // its king attacked is not asked: that rare case only makes two positions count as
    // different.
    const int enemyPawn = squares[pawnSquare] > 0 ? -1 : 1;
    const int file = pawnSquare % 8;
    return (file > 0 && squares[pawnSquare - 1] == enemyPawn) ||
           (file < 7 && squares[pawnSquare + 1] == enemyPawn);
}

bool ktBoard::hasRepeated(int times) const {
    if (times <= 1) return true;
    const std::uint64_t key = positionKey();
    const std::size_t window = std::min(static_cast<std::size_t>(_halfmoveClock), _history.size());
    int seen = 1;
    // Within the window the sides alternate, so the positions with the same side to move lie an
    // even number of plies back.
    for (std::size_t back = 2; back <= window; back += 2) {
        if (_history[_history.size() - back].keyBefore == key && ++seen >= times) return true;
    }
    return false;
}

ktPositionState ktBoard::positionState() {
    const bool white = _whiteTurnToMove;
    ktMoveBuffer legal;
    findStrictLegalMoves(white, legal);
    const bool inCheck = isChecked(white);
    if (legal.empty()) return inCheck ? ktPositionState::Checkmate : ktPositionState::Stalemate;
    return inCheck ? ktPositionState::Check : ktPositionState::InPlay;
}

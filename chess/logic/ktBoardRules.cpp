// What follows from the history for the end of a game: the position key, repetitions, the move
// counts and how the position stands.
#include <algorithm>

#include "chess/logic/ktBoard.h"
#include "chess/logic/ktPositionKeys.h"

std::uint8_t ktBoard::_rightsFromCounters() const {
    const bool whiteLong = _whiteKingMoves == 0 && _whiteARookMoves == 0 && !whiteHasCastled;
    const bool whiteShort = _whiteKingMoves == 0 && _whiteHRookMoves == 0 && !whiteHasCastled;
    const bool blackLong = _blackKingMoves == 0 && _blackARookMoves == 0 && !blackHasCastled;
    const bool blackShort = _blackKingMoves == 0 && _blackHRookMoves == 0 && !blackHasCastled;
    const unsigned counted = (whiteShort ? 1U : 0U) | (whiteLong ? 2U : 0U) |
                             (blackShort ? 4U : 0U) | (blackLong ? 8U : 0U);
    // A capture on a rook's corner ends the right as generation applies it.
    const unsigned corners =
        (_cornerCaptures[1] == 0 ? 1U : 0U) | (_cornerCaptures[0] == 0 ? 2U : 0U) |
        (_cornerCaptures[3] == 0 ? 4U : 0U) | (_cornerCaptures[2] == 0 ? 8U : 0U);
    return static_cast<std::uint8_t>((counted & corners) | counted << 4);
}

void ktBoard::_recomputeKeyAndRights() {
    _key = 0;
    for (int i = 0; i < 64; ++i) _key ^= kPositionKeys.piece(squares[i], i);
    if (!_whiteTurnToMove) _key ^= kPositionKeys.blackToMove;
    _rights = _rightsFromCounters();
    _key ^= kPositionKeys.castling[_rights & 15U];
    _enPassantFile = _noEnPassantFile;
    std::uint8_t passedOver = 0;
    std::uint8_t pawnSquare = 0;
    if (_lastMoveWasDoubleStep(passedOver, pawnSquare) && _enPassantCanBeTaken(pawnSquare)) {
        _enPassantFile = static_cast<std::uint8_t>(pawnSquare % 8);
        _key ^= kPositionKeys.enPassantFile[_enPassantFile];
    }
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

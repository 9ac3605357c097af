/*
 * Works out, from the board before a move, how the piece score will change and whether the
 * castling score needs recomputing, so a running evaluation avoids a full rescore.
 */
#include "chess/ai/search/ktEvalTerms.h"

std::int32_t ktPieceDelta(const ktBoard::Squares& squares, const ktPlainMove& m) {
    if (m.isPass()) return 0;
    const int mover = squares[m.from];
    // Codes are signed by side, so a pawn of -1 becomes a queen of -5.
    const int arriving = ktPromotes(squares, m) ? mover * 5 : mover;
    std::int32_t delta =
        ktPieceTerm(arriving, m.to) - ktPieceTerm(mover, m.from) - ktPieceTerm(squares[m.to], m.to);
    if (m.kind == ktMoveKind::Castling) {
        const int rook = squares[m.secondFrom];
        delta += ktPieceTerm(rook, m.secondTo) - ktPieceTerm(rook, m.secondFrom) -
                 ktPieceTerm(squares[m.secondTo], m.secondTo);
    } else if (m.kind == ktMoveKind::EnPassant) {
        // The captured pawn is not on m.to, so the subtraction above missed it.
        delta -= ktPieceTerm(squares[m.attackingSquare], m.attackingSquare);
    }
    return delta;
}

bool ktTouchesCastling(const ktBoard::Squares& squares, const ktPlainMove& m) {
    if (m.isPass()) return false;
    const int mover = squares[m.from];
    return mover == 6 || mover == -6 || m.kind == ktMoveKind::Castling ||
           (mover == 2 && (m.from == 56 || m.from == 63)) ||
           (mover == -2 && (m.from == 0 || m.from == 7));
}

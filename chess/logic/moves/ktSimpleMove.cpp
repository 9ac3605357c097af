/*
 * Builds shared move records and converts them to and from the plain values the search uses. Each
 * constructor ends in the protected one, which fixes the kind for the record's whole life, and
 * both converters choose the class by that kind. A record turned plain and back is a new object,
 * so writes to one never reach the other.
 */
#include "chess/logic/moves/ktSimpleMove.h"

ktSimpleMove::ktSimpleMove(std::uint8_t fromp, std::uint8_t top, std::int8_t posVal)
    : ktSimpleMove(fromp, top, posVal, ktMoveKind::Simple) {}

ktSimpleMove::ktSimpleMove(std::uint8_t fromp, std::uint8_t top, std::int8_t posVal,
                           ktMoveKind kind)
    : from(fromp), to(top), positionalVal(posVal), _kind(kind) {}

ktCastlingMove::ktCastlingMove(std::uint8_t fromp, std::uint8_t top, std::int8_t posVal,
                               std::uint8_t s_from, std::uint8_t s_to)
    : ktSimpleMove(fromp, top, posVal, ktMoveKind::Castling), secondFrom(s_from), secondTo(s_to) {}

ktEnPassantMove::ktEnPassantMove(std::uint8_t fromp, std::uint8_t tomp, std::int8_t posval,
                                 std::uint8_t attackSquare)
    : ktSimpleMove(fromp, tomp, posval, ktMoveKind::EnPassant), attackingSquare(attackSquare) {}

// A new record on each call, because the board writes into the record it is given and keeps it in
// its history.
std::shared_ptr<ktSimpleMove> ktMakePassMove() {
    return std::make_shared<ktSimpleMove>(ktGlobal::NoSquare, ktGlobal::NoSquare, 0);
}

// Copies the made-move facts too, but val and bestResponse have no plain counterpart and are left
// behind.
ktPlainMove ktToPlain(const ktSimpleMove& move) {
    ktPlainMove plain{.from = move.from,
                      .to = move.to,
                      .positionalVal = move.positionalVal,
                      .kind = move.kind(),
                      .capturedType = move.capturedType,
                      .queened = move.queened,
                      .promotedTo = move.promotedTo};
    // The downcasts rely on each derived constructor passing its own kind; a class reporting
    // another's kind would be read as the wrong type.
    if (move.kind() == ktMoveKind::Castling) {
        const auto& castling = static_cast<const ktCastlingMove&>(move);
        plain.secondFrom = castling.secondFrom;
        plain.secondTo = castling.secondTo;
    } else if (move.kind() == ktMoveKind::EnPassant) {
        plain.attackingSquare = static_cast<const ktEnPassantMove&>(move).attackingSquare;
    }
    return plain;
}

// capturedType, queened and promotedTo are not carried over and start at their defaults, so a
// caller with a chosen promotion must pass it on itself.
std::shared_ptr<ktSimpleMove> ktToRecord(const ktPlainMove& move) {
    switch (move.kind) {
        case ktMoveKind::Castling:
            return std::make_shared<ktCastlingMove>(move.from, move.to, move.positionalVal,
                                                    move.secondFrom, move.secondTo);
        case ktMoveKind::EnPassant:
            return std::make_shared<ktEnPassantMove>(move.from, move.to, move.positionalVal,
                                                     move.attackingSquare);
        case ktMoveKind::Simple:
            break;
    }
    return std::make_shared<ktSimpleMove>(move.from, move.to, move.positionalVal);
}

/*
 * Keeps the models on the squares in step with the moves and describes each change as carries for
 * an arm. Play adds a Record and TakeBack pops the latest, so moves are undone strictly last
 * first. Square::currentPiece changes at once, before any carry is played, and later steps of the
 * same move rely on that.
 */
#include "game/match/TablePieces.h"

#include "chess/logic/moves/ktSimpleMove.h"
#include "game/arm/ArmReach.h"
#include "game/match/Square.h"

namespace varnel::game {

void TablePieces::Reset() {
    for (Square* square : squares) square->currentPiece = square->defaultPiece;
    played_.clear();
}

Carry TablePieces::TakeOff(std::uint8_t square, bool white, Record& record) {
    Square& s = *squares.at(square);
    platform::SceneObject* piece = s.currentPiece;
    // The record is already among those played: the piece's place follows the others'.
    const int index = static_cast<int>(Captured(white).size());
    // Set only after the count above: with two white models already off, the third gets index 2.
    // Setting it earlier would count this model too and skip a place.
    record.captured = piece;
    record.capturedOn = square;
    record.capturedWhite = white;
    s.currentPiece = nullptr;
    return {piece, s.Position(), CapturedPiecePlace(white, index)};
}

std::vector<platform::SceneObject*> TablePieces::Captured(bool white) const {
    std::vector<platform::SceneObject*> taken;
    for (const Record& record : played_) {
        if (record.captured != nullptr && record.capturedWhite == white)
            taken.push_back(record.captured);
    }
    return taken;
}

// Overwrites whatever `to` holds, so a captured model there must be taken off first.
Carry TablePieces::Shift(std::uint8_t from, std::uint8_t to) {
    Square& f = *squares.at(from);
    Square& t = *squares.at(to);
    t.currentPiece = f.currentPiece;
    f.currentPiece = nullptr;
    return {t.currentPiece, f.Position(), t.Position()};
}

std::vector<Carry> TablePieces::Play(const ktSimpleMove& move) {
    Record& record = played_.emplace_back();
    std::vector<Carry> carries;
    // The rules board has made the move: the captured kind's sign is its colour.
    const bool white = move.capturedType > 0;
    if (squares.at(move.to)->currentPiece != nullptr)
        carries.push_back(TakeOff(move.to, white, record));
    carries.push_back(Shift(move.from, move.to));
    // The pawn taken en passant is not on the destination square, so the check above finds nothing
    // and it is taken off here.
    if (move.kind() == ktMoveKind::EnPassant) {
        const auto& enPassant = static_cast<const ktEnPassantMove&>(move);
        carries.push_back(TakeOff(enPassant.attackingSquare, white, record));
    } else if (move.kind() == ktMoveKind::Castling) {
        const auto& castling = static_cast<const ktCastlingMove&>(move);
        carries.push_back(Shift(castling.secondFrom, castling.secondTo));
    }
    // A promotion is neither castling nor en passant, so the last carry is the mover's, the pawn
    // itself.
    if (move.queened) record.pawn = carries.back().piece;
    return carries;
}

Carry TablePieces::Return(platform::SceneObject& piece, std::uint8_t square) {
    Square& s = *squares.at(square);
    s.currentPiece = &piece;
    // Starts from the model's own position, since a model off the board has no square to start
    // from.
    return {&piece, piece.transform().position(), s.Position()};
}

TablePieces::TakeBackCarries TablePieces::TakeBack(const ktSimpleMove& move,
                                                   platform::Vec3 offPos) {
    // Copied, because pop_back destroys the element. At least one move must be on record.
    const Record record = played_.back();
    played_.pop_back();
    TakeBackCarries back;
    if (record.pawn != nullptr) {
        Square& promoted = *squares.at(move.to);
        back.retired = promoted.currentPiece;
        back.carries.push_back(Return(*record.pawn, move.from));
        back.carries.push_back({back.retired, promoted.Position(), offPos});
        promoted.currentPiece = nullptr;
    } else {
        back.carries.push_back(Shift(move.to, move.from));
    }
    if (move.kind() == ktMoveKind::Castling) {
        const auto& castling = static_cast<const ktCastlingMove&>(move);
        back.carries.push_back(Shift(castling.secondTo, castling.secondFrom));
    }
    // Comes last because an ordinary capture returns to move.to, which the steps above have just
    // emptied. Done earlier, Shift would carry the captured model to move.from instead of the
    // mover.
    if (record.captured != nullptr)
        back.carries.push_back(Return(*record.captured, record.capturedOn));
    return back;
}

void TablePieces::Promote(platform::SceneObject& piece, std::uint8_t square) {
    squares.at(square)->currentPiece = &piece;
}

Square* TablePieces::SquareOf(const platform::SceneObject* piece) const {
    for (Square* square : squares) {
        // The null check keeps a null `piece` from matching the first empty square.
        if (piece != nullptr && square->currentPiece == piece) return square;
    }
    return nullptr;
}

}  // namespace varnel::game

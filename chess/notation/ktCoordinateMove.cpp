/*
 * Writes moves as coordinate text, reads them back and plays them. Reading writes out each strict
 * legal move with the same function and compares squares, so both directions agree.
 */
#include "chess/notation/ktCoordinateMove.h"

#include <cstdlib>

#include "chess/logic/ktBoard.h"

namespace {

// Promotion letters by kind: index 2 rook .. 5 queen.
constexpr std::string_view kPromotionLetters = "..rnbq";

// Needs a real origin square, since NoSquare (65) lies outside the 64 codes; the pass move must be
// handled first. One test serves both colours because pawns never move backwards.
bool promotes(const ktBoard& board, const ktPlainMove& move) {
    return std::abs(board.squares[move.from]) == 1 && (move.to <= 7 || move.to >= 56);
}

}  // namespace

std::string ktCoordinateText(const ktBoard& board, const ktPlainMove& move) {
    if (move.isPass()) return "0000";
    std::string text = ktGlobal::PosToString(move.from) + ktGlobal::PosToString(move.to);
    if (promotes(board, move)) {
        const bool named = move.promotedTo >= 2 && move.promotedTo <= 5;
        text += kPromotionLetters[named ? static_cast<std::size_t>(move.promotedTo) : 5];
    }
    return text;
}

std::optional<ktPlainMove> ktReadCoordinateMove(ktBoard& board, std::string_view text) {
    if (text.size() != 4 && text.size() != 5) return std::nullopt;
    ktMoveBuffer moves;
    board.findStrictLegalMoves(board.whiteTurnToMove(), moves);
    for (ktPlainMove m : moves) {
        if (ktCoordinateText(board, m).compare(0, 4, text.substr(0, 4)) != 0) continue;
        if (!promotes(board, m)) {
            if (text.size() == 5) return std::nullopt;
            return m;
        }
        // The search starts at index 2 to skip the filler dots, so "e7e8n" gives 3 and "e7e8."
        // gives nothing.
        const std::size_t kind = text.size() == 4 ? 5 : kPromotionLetters.find(text[4], 2);
        if (kind == std::string_view::npos) return std::nullopt;
        m.promotedTo = static_cast<std::int8_t>(kind);
        return m;
    }
    return std::nullopt;
}

// ktToRecord drops promotedTo, so the choice goes to promote separately, once the move is made.
void ktMakeCoordinateMove(ktBoard& board, const ktPlainMove& move) {
    board.move(ktToRecord(move));
    board.promote(move.promotedTo);
}

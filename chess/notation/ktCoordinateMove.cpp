/*
 * Translates between moves and coordinate text. Reading does not parse squares: it writes the text
 * of each strict legal move and compares, so a result is always a move from that list. The
 * promotion kind travels beside the move and is applied only after the board has made it.
 */
#include "chess/notation/ktCoordinateMove.h"

#include <cstdlib>

#include "chess/logic/ktBoard.h"

namespace {

// Promotion letters by kind: index 2 rook .. 5 queen.
constexpr std::string_view kPromotionLetters = "..rnbq";

bool promotes(const ktBoard& board, const ktPlainMove& move) {
    // Needs the position before the move, as it looks for the pawn on its origin square.
    return std::abs(board.squares[move.from]) == 1 && (move.to <= 7 || move.to >= 56);
}

}  // namespace

std::string ktCoordinateText(const ktBoard& board, const ktPlainMove& move, int promotionKind) {
    if (move.isPass()) return "0000";
    std::string text = ktGlobal::PosToString(move.from) + ktGlobal::PosToString(move.to);
    if (promotes(board, move)) text += kPromotionLetters[static_cast<std::size_t>(promotionKind)];
    return text;
}

std::optional<ktCoordinateMove> ktReadCoordinateMove(ktBoard& board, std::string_view text) {
    if (text.size() != 4 && text.size() != 5) return std::nullopt;
    ktMoveBuffer moves;
    board.findStrictLegalMoves(board.whiteTurnToMove(), moves);
    for (const ktPlainMove& m : moves) {
        // Only the squares are compared, because the generated text of a promotion already ends in
        // the default 'q'. "e7e8n" therefore matches the "e7e8q" move, and its letter is examined
        // below.
        if (ktCoordinateText(board, m).compare(0, 4, text.substr(0, 4)) != 0) continue;
        if (!promotes(board, m)) {
            if (text.size() == 5) return std::nullopt;
            return ktCoordinateMove{m, 0};
        }
        if (text.size() == 4) return ktCoordinateMove{m, 5};
        // The search starts at index 2 so that a '.' in the text cannot match the two
        // placeholders; 'n' is found at 3, the knight's code.
        const std::size_t kind = kPromotionLetters.find(text[4], 2);
        if (kind == std::string_view::npos) return std::nullopt;
        return ktCoordinateMove{m, static_cast<int>(kind)};
    }
    return std::nullopt;
}

void ktMakeCoordinateMove(ktBoard& board, const ktCoordinateMove& move) {
    board.move(ktToRecord(move.move));
    if (move.promotionKind == 0 || move.promotionKind == 5) return;
    std::int8_t& piece = board.squares[move.move.to];
    // The sign carries the colour, so a black queen, -5, becomes -3 when a knight was chosen.
    piece = static_cast<std::int8_t>(piece > 0 ? move.promotionKind : -move.promotionKind);
}

#include "tools/perft/perft.hpp"

#include <cstdlib>

namespace varnel::perft {

std::uint64_t perft(ktBoard& board, int depth) {
    if (depth <= 0) return 1;
    ktMoveBuffer moves;
    board.findStrictLegalMoves(board.whiteTurnToMove(), moves);
    if (depth == 1) return moves.size();
    std::uint64_t nodes = 0;
    for (const ktPlainMove& m : moves) {
        board.move(m);
        nodes += perft(board, depth - 1);
        board.revert();
    }
    return nodes;
}

std::vector<std::pair<ktPlainMove, std::uint64_t>> perftDivide(ktBoard& board, int depth) {
    std::vector<std::pair<ktPlainMove, std::uint64_t>> counts;
    if (depth <= 0) return counts;
    ktMoveBuffer moves;
    board.findStrictLegalMoves(board.whiteTurnToMove(), moves);
    for (const ktPlainMove& m : moves) {
        board.move(m);
        counts.emplace_back(m, perft(board, depth - 1));
        board.revert();
    }
    return counts;
}

std::string coordinateText(const ktBoard& board, const ktPlainMove& move) {
    if (move.isPass()) return "0000";
    std::string text = ktGlobal::PosToString(move.from) + ktGlobal::PosToString(move.to);
    const bool pawn = std::abs(board.squares[move.from]) == 1;
    if (pawn && (move.to <= 7 || move.to >= 56)) text += 'q';
    return text;
}

std::optional<ktPlainMove> findMoveByText(ktBoard& board, std::string_view text, char& promotion) {
    promotion = 0;
    if (text.size() != 4 && text.size() != 5) return std::nullopt;
    ktMoveBuffer moves;
    board.findStrictLegalMoves(board.whiteTurnToMove(), moves);
    for (const ktPlainMove& m : moves) {
        const std::string name = coordinateText(board, m);
        const bool isPromotion = name.size() == 5;
        if (name.compare(0, 4, text.substr(0, 4)) != 0) continue;
        if (text.size() == 5) {
            if (!isPromotion || std::string_view("qrbn").find(text[4]) == std::string_view::npos) {
                return std::nullopt;
            }
            promotion = text[4];
        }
        return m;
    }
    return std::nullopt;
}

}  // namespace varnel::perft

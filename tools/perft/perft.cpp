#include "tools/perft/perft.hpp"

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

}  // namespace varnel::perft

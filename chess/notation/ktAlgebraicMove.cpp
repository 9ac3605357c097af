/*
 * Writes one move by comparing it with the moves generated for the side to move, so it must run
 * while the piece still stands on its origin. Capture and promotion are not worked out from the
 * board: they are read from the record's capturedType and queened, which must already be filled
 * in.
 */
#include "chess/notation/ktAlgebraicMove.h"

#include <algorithm>
#include <cstdlib>

#include "chess/logic/ktBoard.h"
#include "chess/logic/ktGlobal.h"

namespace {

char FileLetter(std::uint8_t square) {
    return static_cast<char>('a' + square % 8);
}
char RankDigit(std::uint8_t square) {
    // Row 0 is the eighth rank: square 52 gives 52 / 8 = 6 and so '2', while its file is 52 % 8 =
    // 4, an 'e'.
    return static_cast<char>('8' - square / 8);
}

int KindOn(const ktBoard& board, std::uint8_t square) {
    // The sign is dropped so both colours compare alike, and an index beyond the board counts as
    // empty.
    return square < 64 ? std::abs(board.squares[square]) : 0;
}

}  // namespace

const char* ktPieceLetter(int kind) {
    switch (kind) {
        case 2:
            return "R";
        case 3:
            return "N";
        case 4:
            return "B";
        case 5:
            return "Q";
        case 6:
            return "K";
        default:
            return "";
    }
}

std::string ktAlgebraicMove(ktBoard& board, const ktSimpleMove& m, int promotionKind,
                            ktRivals rivals) {
    const int kind = KindOn(board, m.from);
    const bool castling = m.kind() == ktMoveKind::Castling;
    const bool white = board.whiteTurnToMove();
    const ktBoard::MoveList others =
        rivals == ktRivals::Legal ? board.findStrictLegalMoves(white) : board.findLegalMoves(white);
    ktBoard::MoveList sameKind;
    for (const auto& c : others) {
        if (c->to == m.to && c->from != m.from && KindOn(board, c->from) == kind)
            sameKind.push_back(c);
    }
    std::string text;
    if (!castling) text += ktPieceLetter(kind);
    if (kind == 1 && m.capturedType != 0) text += FileLetter(m.from);
    if (kind != 1 && !sameKind.empty()) {
        auto sharesFile = [&](const auto& c) { return c->from % 8 == m.from % 8; };
        auto sharesRank = [&](const auto& c) { return c->from / 8 == m.from / 8; };
        // The file is preferred, then the rank, then the whole square. Knights on b1 and f3 that
        // both reach d2 give "Nbd2"; rooks on a1 and a5 that both reach a3 share a file and give
        // "R1a3".
        if (std::none_of(sameKind.begin(), sameKind.end(), sharesFile))
            text += FileLetter(m.from);
        else if (std::none_of(sameKind.begin(), sameKind.end(), sharesRank))
            text += RankDigit(m.from);
        else
            text += ktGlobal::PosToString(m.from);
    }
    if (m.capturedType != 0) text += 'x';
    if (castling)
        text += (m.to == 58 || m.to == 2) ? "O-O-O" : "O-O";
    else
        text += ktGlobal::PosToString(m.to);
    if (m.queened) text += std::string("=") + ktPieceLetter(promotionKind);
    return text;
}

#pragma once

#include <cstdint>

#include "chess/ai/values/ktValueModifiers.h"
#include "chess/logic/ktBoard.h"

// The two parts of ktBoard::Evaluate, kept apart so the search can update them move by move:
// the piece part (material and per-square values) and the castling part (rights and castled
// flags). Their sum is exactly Evaluate().

// The piece part of every code -6..6 on every square, so the hot path reads one table entry.
struct ktPieceTermTable {
    std::int32_t at[13][64];
    constexpr ktPieceTermTable() : at{} {
        using V = ktValueModifiers;
        for (int code = -6; code <= 6; ++code) {
            for (int sq = 0; sq < 64; ++sq) {
                std::int32_t term = 0;
                switch (code < 0 ? -code : code) {
                    case 1:
                        term = V::Value_Pawn + V::Positions_Pawn[sq];
                        break;
                    case 2:
                        term = V::Value_Rook + V::Positions_Rook[sq];
                        break;
                    case 3:
                        term = V::Value_Knight + V::Positions_Knight[sq];
                        break;
                    case 4:
                        term = V::Value_Bishop + V::Positions_Bishop[sq];
                        break;
                    case 5:
                        term = V::Value_Queen;
                        break;
                    case 6:
                        term = V::Value_King;
                        break;
                    default:
                        break;
                }
                at[code + 6][sq] = code > 0 ? term : -term;
            }
        }
    }
};
inline constexpr ktPieceTermTable ktPieceTerms;

/// What the piece with this code on this square adds to the score (White's view).
inline std::int32_t ktPieceTerm(int code, int square) {
    return code < -6 || code > 6 ? 0 : ktPieceTerms.at[code + 6][square];
}
/// The castling part of the board's score.
std::int32_t ktCastlingTerm(const ktBoard& board);
/// How the piece part changes when m is made on a board holding squares (before the move).
std::int32_t ktPieceDelta(const ktBoard::Squares& squares, const ktPlainMove& m);
/// Whether making m can change a castling counter or flag (a king move, castling, or a rook
/// leaving its own corner); other moves leave the castling part as it is.
bool ktTouchesCastling(const ktBoard::Squares& squares, const ktPlainMove& m);

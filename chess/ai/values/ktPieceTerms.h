#pragma once

#include <cstdint>

#include "chess/ai/values/ktValueModifiers.h"

// What one piece on one square adds to the static score, from White's point of view: its
// material plus, for pawns, rooks, knights and bishops, the per-square value. Built once at
// compile time for every code -6..6 on every square, so the evaluation and the search's
// move-by-move score updates read one table entry and share one definition.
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

/// What the piece with this code on this square adds to the score (White's view); 0 for an
/// empty square or a code outside -6..6.
inline std::int32_t ktPieceTerm(int code, int square) {
    return code < -6 || code > 6 ? 0 : ktPieceTerms.at[code + 6][square];
}

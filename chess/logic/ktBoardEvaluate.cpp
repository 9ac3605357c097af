// The static evaluation. It lives with the board because it is a board operation reading the
// board's counters; its numbers come from the value tables below chess/logic.
#include "chess/ai/values/ktValueModifiers.h"
#include "chess/logic/ktBoard.h"

std::int32_t ktBoard::Evaluate() const {
    using V = ktValueModifiers;
    std::int32_t score = 0;
    for (std::size_t i = 0; i < squares.size(); ++i) {
        const int code = squares[i];
        std::int32_t term = 0;
        switch (code < 0 ? -code : code) {
            case 1:
                term = V::Value_Pawn + V::Positions_Pawn[i];
                break;
            case 2:
                term = V::Value_Rook + V::Positions_Rook[i];
                break;
            case 3:
                term = V::Value_Knight + V::Positions_Knight[i];
                break;
            case 4:
                term = V::Value_Bishop + V::Positions_Bishop[i];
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
        score += code > 0 ? term : -term;
    }
    if (longCastlingRights(true)) score += V::Value_CastlingLongRights;
    if (longCastlingRights(false)) score -= V::Value_CastlingLongRights;
    if (shortCastlingRights(true)) score += V::Value_CastlingShortRights;
    if (shortCastlingRights(false)) score -= V::Value_CastlingShortRights;
    if (blackHasCastled) score -= V::Value_Castle;
    if (whiteHasCastled) score += V::Value_Castle;
    return score;
}

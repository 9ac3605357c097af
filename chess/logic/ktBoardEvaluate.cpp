// The static evaluation. It lives with the board because it is a board operation reading the
// board's counters; its numbers come from the value tables below chess/logic.
#include "chess/ai/values/ktPieceTerms.h"
#include "chess/ai/values/ktValueModifiers.h"
#include "chess/logic/ktBoard.h"

std::int32_t ktBoard::Evaluate() const {
    std::int32_t score = castlingScore();
    for (std::size_t i = 0; i < squares.size(); ++i) score += ktPieceTerm(squares[i], int(i));
    return score;
}

std::int32_t ktBoard::castlingScore() const {
    using V = ktValueModifiers;
    std::int32_t score = 0;
    if (longCastlingRights(true)) score += V::Value_CastlingLongRights;
    if (longCastlingRights(false)) score -= V::Value_CastlingLongRights;
    if (shortCastlingRights(true)) score += V::Value_CastlingShortRights;
    if (shortCastlingRights(false)) score -= V::Value_CastlingShortRights;
    if (blackHasCastled) score -= V::Value_Castle;
    if (whiteHasCastled) score += V::Value_Castle;
    return score;
}

/*
 * Packs a raw square list into bytes and weighs each entry as it goes, so that both vectors keep
 * the same length and share an index. The origin and piece code are set before the loop because
 * the weight lookup reads them.
 */
#include "chess/logic/moves/ktMoveSet.h"

#include "chess/ai/values/ktValueModifiers.h"

ktMoveSet::ktMoveSet(const std::vector<int>& movesp, int fromp, int typesp)
    : from(static_cast<std::uint8_t>(fromp)), type(static_cast<std::int8_t>(typesp)) {
    moves.reserve(movesp.size());
    positionalValues.reserve(movesp.size());
    for (int entry : movesp) {
        auto at = static_cast<std::int8_t>(entry);
        moves.push_back(at);
        positionalValues.push_back(_findPositionalValueAt(at));
    }
}

std::int8_t ktMoveSet::_findPositionalValueAt(std::int8_t at) const {
    using V = ktValueModifiers;
    // Markers must leave here, since a negative value cast to std::size_t would index far outside
    // the table.
    if (at < 0) return 0;
    auto gain = [&](const V::Table& table) {
        // With 10 at the origin and 25 at the destination the weight is 15; a move to a poorer
        // square is negative.
        return static_cast<std::int8_t>(table[static_cast<std::size_t>(at)] - table[from]);
    };
    switch (type) {
        case 1:
        case -1:
            return gain(V::Positions_Pawn);
        case 2:
            return gain(V::Positions_Rook);
        case 3:
            return gain(V::Positions_Knight);
        case 4:
            return gain(V::Positions_Bishop);
        case 5:
            // Every queen move from one square gets the same weight: a8's bishop value minus
            // the origin's. The destination deliberately plays no part.
            return static_cast<std::int8_t>(V::Positions_Bishop[0] - V::Positions_Bishop[from]);
        default:
            // The king, code 6, ends here, so its moves all weigh 0.
            return 0;
    }
}

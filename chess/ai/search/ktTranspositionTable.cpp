#include "chess/ai/search/ktTranspositionTable.h"

std::uint64_t ktPositionKey::hash() const {
    std::uint64_t h = flags * 0x9E3779B97F4A7C15ULL;
    for (std::uint64_t word : squares) {
        h ^= word + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ULL;
    }
    return h ^ (h >> 31);
}

ktSquareWords ktMakeSquareWords(const ktBoard::Squares& squares) {
    ktSquareWords words{};
    for (int i = 0; i < 64; ++i) ktSetSquareWord(words, i, squares[i]);
    return words;
}

ktPositionKey ktMakePositionKey(const ktSquareWords& words, const ktBoard& board, bool maximizing,
                                std::uint8_t enPassant) {
    ktPositionKey key;
    key.squares = words;
    key.flags = (maximizing ? 1u : 0u) | (board.whiteTurnToMove() ? 2u : 0u) |
                (board.longCastlingRights(true) ? 4u : 0u) |
                (board.shortCastlingRights(true) ? 8u : 0u) |
                (board.longCastlingRights(false) ? 16u : 0u) |
                (board.shortCastlingRights(false) ? 32u : 0u) | (board.whiteHasCastled ? 64u : 0u) |
                (board.blackHasCastled ? 128u : 0u) | (static_cast<std::uint32_t>(enPassant) << 8) |
                (board.longCastlingAllowed(true) ? 1u << 16 : 0u) |
                (board.shortCastlingAllowed(true) ? 1u << 17 : 0u) |
                (board.longCastlingAllowed(false) ? 1u << 18 : 0u) |
                (board.shortCastlingAllowed(false) ? 1u << 19 : 0u);
    return key;
}

ktTranspositionTable::ktTranspositionTable(int bits)
    : _slots(std::size_t{1} << bits), _mask((std::uint64_t{1} << bits) - 1) {}

const ktTableEntry* ktTranspositionTable::find(const ktPositionKey& key) const {
    const ktTableEntry& entry = _slots[key.hash() & _mask];
    return entry.bound != ktTableEntry::Bound::None && entry.key == key ? &entry : nullptr;
}

void ktTranspositionTable::store(const ktPositionKey& key, std::int32_t value, int depth,
                                 ktTableEntry::Bound bound, const ktPlainMove& best) {
    ktTableEntry& entry = _slots[key.hash() & _mask];
    entry.key = key;
    entry.value = value;
    entry.depth = static_cast<std::int8_t>(depth);
    entry.bound = bound;
    entry.best = best;
}

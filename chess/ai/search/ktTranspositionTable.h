#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "chess/logic/ktBoard.h"

// Everything that decides the search below a position: the squares, the side the search moves
// next, the board's own turn (after a pass the two differ, and castling marks the board's side as
// castled), the castling rights as the score counts them and as the generator allows them, the
// two castled flags and the en-passant square. Two positions with equal keys have equal
// subtrees, so values found for one hold for the other.
// The key is compared in full, so a shared table slot can never hand out a stranger's value.
struct ktPositionKey {
    std::array<std::uint64_t, 4> squares{};  ///< 64 piece codes, 4 bits each (code + 6)
    std::uint32_t flags = 0;                 ///< sides, rights, castled flags, en-passant square

    bool operator==(const ktPositionKey&) const = default;
    /// A well-mixed hash for picking a slot.
    std::uint64_t hash() const;
};

/// The squares part of a key: 64 piece codes, 4 bits each (code + 6).
using ktSquareWords = std::array<std::uint64_t, 4>;

/// The squares part of the key of a board holding squares.
ktSquareWords ktMakeSquareWords(const ktBoard::Squares& squares);

/// Writes code as the piece on square into words.
inline void ktSetSquareWord(ktSquareWords& words, int square, int code) {
    const int shift = 4 * (square % 16);
    words[square / 16] = (words[square / 16] & ~(std::uint64_t{15} << shift)) |
                         (static_cast<std::uint64_t>(code + 6) & 15) << shift;
}

/// The key of board's position with side `maximizing` to move next, its squares given as words
/// (ktMakeSquareWords of board.squares); enPassant is the square a pawn just passed over with a
/// double step, or NoSquare.
ktPositionKey ktMakePositionKey(const ktSquareWords& words, const ktBoard& board, bool maximizing,
                                std::uint8_t enPassant);

// What an earlier search of a position found: a value that is exact or a bound, at one remaining
// depth, and the move that gave it (tried first when the position comes up again).
struct ktTableEntry {
    enum class Bound : std::uint8_t { None, Exact, Lower, Upper };
    ktPositionKey key;
    std::int32_t value = 0;
    std::int8_t depth = 0;
    Bound bound = Bound::None;
    ktPlainMove best = ktPassMove;
};

// A fixed-size table of entries, one per slot, the newest result replacing the old. One per
// search thread, so it needs no locking.
class ktTranspositionTable {
  public:
    /// A table of 2^bits slots, allocated once here.
    explicit ktTranspositionTable(int bits);

    /// The entry for key, or nullptr when its slot holds another position.
    const ktTableEntry* find(const ktPositionKey& key) const;
    /// Records a search result for key.
    void store(const ktPositionKey& key, std::int32_t value, int depth, ktTableEntry::Bound bound,
               const ktPlainMove& best);

  private:
    std::vector<ktTableEntry> _slots;
    std::uint64_t _mask;
};

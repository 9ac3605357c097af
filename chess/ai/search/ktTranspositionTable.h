#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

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
    /// The board's positionKey(), which the board keeps up to date anyway: a well-mixed number
    /// that follows from the squares and flags, so it picks the slot without hashing them.
    std::uint64_t boardKey = 0;

    bool operator==(const ktPositionKey&) const = default;
    /// A well-mixed hash for picking a slot. The flags set apart what the board's key leaves out
    /// (the side the search moves, the rights the score counts, the castled flags), mixed so
    /// that every flag reaches the low bits.
    std::uint64_t hash() const {
        std::uint64_t h = flags * 0x9E3779B97F4A7C15ULL;
        h ^= h >> 29;
        return boardKey ^ h;
    }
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
// depth, and the move that gave it (tried first when the position comes up again; only its
// squares and kind are kept).
struct ktTableEntry {
    enum class Bound : std::uint8_t { None, Exact, Lower, Upper };
    std::int32_t value = 0;
    std::int8_t depth = 0;
    Bound bound = Bound::None;
    ktPlainMove best = ktPassMove;
};

// A fixed-size table, one entry per slot, the newest result replacing the old. Its memory comes
// zeroed from the system and is touched only as slots are written, so a large table that a short
// search uses little of costs little. The threads of a search share one: each slot carries a
// sequence number that is odd while a thread writes it, so a reader that saw it change (or odd)
// takes the slot as empty and never sees half of one entry with half of another. A writer that
// finds the slot busy drops its result; the table is only a cache.
class ktTranspositionTable {
  public:
    /// The memory one slot takes: one cache line.
    static constexpr std::size_t SlotBytes = 64;

    /// A table of 2^bits slots.
    explicit ktTranspositionTable(int bits);
    /// The largest table that fits in megabytes (at least one slot).
    static ktTranspositionTable ofMegabytes(std::size_t megabytes);

    /// The entry for key, or none when its slot holds another position or is being written.
    std::optional<ktTableEntry> find(const ktPositionKey& key) const;
    /// Starts loading key's slot into the cache, for a find or store soon after.
    void prefetch(const ktPositionKey& key) const {
        __builtin_prefetch(&_slots[key.hash() & _mask]);
    }
    /// Records a search result for key.
    void store(const ktPositionKey& key, std::int32_t value, int depth, ktTableEntry::Bound bound,
               const ktPlainMove& best);
    /// Forgets every entry (while no search uses the table), handing back the pages it used.
    void clear();
    /// The memory the slots take.
    std::size_t bytes() const { return (_mask + 1) * SlotBytes; }
    /// How full the table is, in thousandths, from its first thousand slots.
    int permilleFull() const;

  private:
    // Word 0 is the sequence number, 1..4 the squares, 5 the flags and the value, 6 the depth,
    // the bound and the move; word 7 pads the slot to a cache line.
    static constexpr std::size_t Words = SlotBytes / sizeof(std::uint64_t);
    struct alignas(SlotBytes) Slot {
        std::uint64_t words[Words];
    };

    // The slots live in a zeroed block, aligned inside it by hand (calloc aligns less).
    struct FreeBlock {
        void operator()(void* block) const;
    };
    // Takes a fresh zeroed block for the slots; false, keeping the old one, without memory.
    bool _allocate();

    std::unique_ptr<void, FreeBlock> _block;
    Slot* _slots = nullptr;
    std::uint64_t _mask;
};

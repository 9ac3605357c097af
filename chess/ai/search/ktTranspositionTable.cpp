/*
 * Packs a position into a compact key and keeps search results in a fixed array of slots that
 * threads share without a lock. The key's hash, masked to the table size, picks one slot, and a
 * lookup then compares the stored squares and flags before it trusts the entry. Writers claim a
 * slot by making its sequence number odd and release it with the next even number; readers check
 * that number before and after copying the words.
 */
#include "chess/ai/search/ktTranspositionTable.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

ktSquareWords ktMakeSquareWords(const ktBoard::Squares& squares) {
    ktSquareWords words{};
    for (int i = 0; i < 64; ++i) ktSetSquareWord(words, i, squares[i]);
    return words;
}

ktPositionKey ktMakePositionKey(const ktSquareWords& words, const ktBoard& board, bool maximizing,
                                std::uint8_t enPassant) {
    ktPositionKey key;
    key.squares = words;
    key.boardKey = board.positionKey();
    // Bits 0 to 7 hold sides, scored rights and castled flags, bits 8 to 15 the en-passant square,
    // bits 16 to 19 the rights the generator allows.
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

namespace {

using Word = std::atomic_ref<std::uint64_t>;

// One byte per field, from the low end: depth, bound, from, to, kind. The cast to uint8_t keeps a
// negative depth from spreading ones over the other fields; find reads it back as int8_t.
std::uint64_t moveWord(int depth, ktTableEntry::Bound bound, const ktPlainMove& m) {
    return static_cast<std::uint8_t>(depth) | std::uint64_t{static_cast<std::uint8_t>(bound)} << 8 |
           std::uint64_t{m.from} << 16 | std::uint64_t{m.to} << 24 |
           std::uint64_t{static_cast<std::uint8_t>(m.kind)} << 32;
}

}  // namespace

void ktTranspositionTable::FreeBlock::operator()(void* block) const {
    std::free(block);
}

// The mask must be set before _allocate, which sizes the block from it through bytes(). Ten bits
// give 1024 slots and mask 1023.
ktTranspositionTable::ktTranspositionTable(int bits) : _mask((std::uint64_t{1} << bits) - 1) {
    if (!_allocate()) throw std::bad_alloc();
}

bool ktTranspositionTable::_allocate() {
    // calloc hands large blocks straight from the system as zero pages, never written to.
    std::unique_ptr<void, FreeBlock> block(std::calloc(bytes() + SlotBytes, 1));
    if (!block) return false;
    _block = std::move(block);
    const auto address = reinterpret_cast<std::uintptr_t>(_block.get());
    // Rounds up to the next multiple of 64: an address ending in 0x10 moves to 0x40. The extra
    // SlotBytes requested above covers the shift.
    _slots = reinterpret_cast<Slot*>((address + SlotBytes - 1) & ~std::uintptr_t{SlotBytes - 1});
    return true;
}

ktTranspositionTable ktTranspositionTable::ofMegabytes(std::size_t megabytes) {
    const std::size_t slots = std::max<std::size_t>(1, (megabytes << 20) / SlotBytes);
    // Rounds down to a power of two, as the mask requires: 3 megabytes are 49152 slots, bit width
    // 16, so 15 bits and 32768 slots.
    return ktTranspositionTable(std::bit_width(slots) - 1);
}

std::optional<ktTableEntry> ktTranspositionTable::find(const ktPositionKey& key) const {
    std::uint64_t* slot = _slots[key.hash() & _mask].words;
    // Acquire loads throughout: the sequence number is read again only after every word.
    const std::uint64_t sequence = Word(slot[0]).load(std::memory_order_acquire);
    if (sequence % 2 == 1) return std::nullopt;
    std::uint64_t words[7];
    for (std::size_t i = 1; i < 7; ++i) words[i] = Word(slot[i]).load(std::memory_order_acquire);
    // A changed number means a writer came in between, so the copied words may be mixed.
    if (Word(slot[0]).load(std::memory_order_acquire) != sequence) return std::nullopt;

    ktTableEntry entry;
    entry.bound = static_cast<ktTableEntry::Bound>((words[6] >> 8) & 0xFF);
    // A slot never written is all zeros, which reads as Bound::None and so counts as a miss.
    if (entry.bound == ktTableEntry::Bound::None || words[5] >> 32 != key.flags ||
        std::memcmp(&words[1], key.squares.data(), sizeof key.squares) != 0)
        return std::nullopt;
    entry.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(words[5]));
    entry.depth = static_cast<std::int8_t>(words[6] & 0xFF);
    entry.best.from = static_cast<std::uint8_t>(words[6] >> 16);
    entry.best.to = static_cast<std::uint8_t>(words[6] >> 24);
    entry.best.kind = static_cast<ktMoveKind>((words[6] >> 32) & 0xFF);
    return entry;
}

void ktTranspositionTable::store(const ktPositionKey& key, std::int32_t value, int depth,
                                 ktTableEntry::Bound bound, const ktPlainMove& best) {
    std::uint64_t* slot = _slots[key.hash() & _mask].words;
    std::uint64_t sequence = Word(slot[0]).load(std::memory_order_relaxed);
    // The exchange lets one writer claim the slot if two read the same even number.
    if (sequence % 2 == 1 ||
        !Word(slot[0]).compare_exchange_strong(sequence, sequence + 1, std::memory_order_relaxed))
        return;  // another thread is writing it
    // Release stores: none of them can be seen before the odd sequence number.
    for (std::size_t i = 0; i < 4; ++i)
        Word(slot[1 + i]).store(key.squares[i], std::memory_order_release);
    // The value goes through uint32_t so that a negative one does not overwrite the flags in the
    // upper half.
    Word(slot[5]).store(std::uint64_t{key.flags} << 32 | static_cast<std::uint32_t>(value),
                        std::memory_order_release);
    Word(slot[6]).store(moveWord(depth, bound, best), std::memory_order_release);
    Word(slot[0]).store(sequence + 2, std::memory_order_release);
}

void ktTranspositionTable::clear() {
    // Either way the sequence numbers restart at zero, and a fresh block also moves _slots, so no
    // other thread may be using the table.
    if (!_allocate()) std::fill_n(_slots, _mask + 1, Slot{});  // no fresh block: zero this one
}

int ktTranspositionTable::permilleFull() const {
    // Tables under 1000 slots are counted whole: 4 used of 16 gives 250.
    const std::size_t sample = std::min<std::size_t>(1000, _mask + 1);
    std::size_t used = 0;
    for (std::size_t i = 0; i < sample; ++i) {
        const std::uint64_t word = Word(_slots[i].words[6]).load(std::memory_order_relaxed);
        used += ((word >> 8) & 0xFF) != static_cast<std::uint8_t>(ktTableEntry::Bound::None);
    }
    return static_cast<int>(used * 1000 / sample);
}

#pragma once

#include <array>
#include <cstddef>

#include "chess/logic/moves/ktSimpleMove.h"

// A fixed-capacity list of plain moves that lives on the caller's stack or in the caller's
// object, so generating moves allocates nothing. One side with at most 16 pieces produces at
// most 15 queens' 27 moves, 8 king moves and 2 castlings (415), which Capacity covers; boards
// built from play or from a checked FEN never hold more. Moves beyond Capacity are not kept.
class ktMoveBuffer {
  public:
    static constexpr std::size_t Capacity = 512;  ///< room for any position reachable in play

    /// Appends a move (ignored when the buffer is full, see above).
    void push_back(const ktPlainMove& move) {
        if (_size < Capacity) _moves[_size++] = move;
    }
    /// Empties the buffer.
    void clear() { _size = 0; }
    /// Keeps the first n moves.
    void resize(std::size_t n) { _size = n < _size ? n : _size; }
    /// Number of moves held.
    std::size_t size() const { return _size; }
    /// True when no move is held.
    bool empty() const { return _size == 0; }

    /// The move at position i (unchecked).
    ktPlainMove& operator[](std::size_t i) { return _moves[i]; }
    /// The move at position i (unchecked).
    const ktPlainMove& operator[](std::size_t i) const { return _moves[i]; }
    /// Iteration in list order.
    ktPlainMove* begin() { return _moves.data(); }
    /// End of iteration.
    ktPlainMove* end() { return _moves.data() + _size; }
    /// Iteration in list order.
    const ktPlainMove* begin() const { return _moves.data(); }
    /// End of iteration.
    const ktPlainMove* end() const { return _moves.data() + _size; }

    /// Removes every move for which drop(move) is true, keeping the order of the others.
    template <class Predicate>
    void removeIf(Predicate drop) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < _size; ++i) {
            if (!drop(_moves[i])) _moves[kept++] = _moves[i];
        }
        _size = kept;
    }

  private:
    std::array<ktPlainMove, Capacity> _moves;
    std::size_t _size = 0;
};

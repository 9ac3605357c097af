#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class ktBoard;

// The 64 piece codes of a board as everyone but the board sees them: readable like the array
// they are, changed only by the board itself (moves, `revert` and `promote`), so that its
// position key and history always describe what stands on the squares.
class ktBoardSquares {
  public:
    using Codes = std::array<std::int8_t, 64>;

    /// The code on square i (unchecked).
    const std::int8_t& operator[](std::size_t i) const { return _codes[i]; }
    /// All 64 codes, for callers that take the whole array.
    operator const Codes&() const { return _codes; }
    /// 64.
    static constexpr std::size_t size() { return 64; }
    /// Iteration in square order.
    const std::int8_t* begin() const { return _codes.data(); }
    /// End of iteration.
    const std::int8_t* end() const { return _codes.data() + _codes.size(); }

    bool operator==(const ktBoardSquares&) const = default;
    bool operator==(const Codes& codes) const { return _codes == codes; }

  private:
    friend class ktBoard;
    explicit ktBoardSquares(const Codes& codes) : _codes(codes) {}
    Codes _codes;
};

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ktSimpleMove;

// Square names, direction and edge tables, and text helpers shared by the rules.
// Square index: 0 = a8 ... 7 = h8, 8 = a7 ... 56 = a1 ... 63 = h1; up the board is -8.
// Everything is a compile-time constant, readable from any thread.
class ktGlobal {
  public:
    ktGlobal() = delete;

    /// "No square": origin and destination of the pass move, and an empty en-passant field.
    static constexpr std::uint8_t NoSquare = 65;

    /// The 64 square names in index order, then "Out ouf bounds" at index 64.
    static constexpr std::array<std::string_view, 65> SquareNames{"a8",
                                                                  "b8",
                                                                  "c8",
                                                                  "d8",
                                                                  "e8",
                                                                  "f8",
                                                                  "g8",
                                                                  "h8",  //
                                                                  "a7",
                                                                  "b7",
                                                                  "c7",
                                                                  "d7",
                                                                  "e7",
                                                                  "f7",
                                                                  "g7",
                                                                  "h7",  //
                                                                  "a6",
                                                                  "b6",
                                                                  "c6",
                                                                  "d6",
                                                                  "e6",
                                                                  "f6",
                                                                  "g6",
                                                                  "h6",  //
                                                                  "a5",
                                                                  "b5",
                                                                  "c5",
                                                                  "d5",
                                                                  "e5",
                                                                  "f5",
                                                                  "g5",
                                                                  "h5",  //
                                                                  "a4",
                                                                  "b4",
                                                                  "c4",
                                                                  "d4",
                                                                  "e4",
                                                                  "f4",
                                                                  "g4",
                                                                  "h4",  //
                                                                  "a3",
                                                                  "b3",
                                                                  "c3",
                                                                  "d3",
                                                                  "e3",
                                                                  "f3",
                                                                  "g3",
                                                                  "h3",  //
                                                                  "a2",
                                                                  "b2",
                                                                  "c2",
                                                                  "d2",
                                                                  "e2",
                                                                  "f2",
                                                                  "g2",
                                                                  "h2",  //
                                                                  "a1",
                                                                  "b1",
                                                                  "c1",
                                                                  "d1",
                                                                  "e1",
                                                                  "f1",
                                                                  "g1",
                                                                  "h1",  //
                                                                  "Out ouf bounds"};

    static constexpr std::array<int, 3> LeftDir{-9, -1, 7};  ///< steps one file to the left
    static constexpr std::array<int, 3> RightDir{-7, 1, 9};  ///< steps one file to the right
    static constexpr std::array<int, 3> TopDir{-9, -8, -7};  ///< steps one rank up
    static constexpr std::array<int, 3> BotDir{7, 8, 9};     ///< steps one rank down
    static constexpr std::array<int, 8> RightBorder{7, 15, 23, 31, 39, 47, 55, 63};    ///< h-file
    static constexpr std::array<int, 8> LeftBorder{0, 8, 16, 24, 32, 40, 48, 56};      ///< a-file
    static constexpr std::array<int, 8> TopBorder{0, 1, 2, 3, 4, 5, 6, 7};             ///< rank 8
    static constexpr std::array<int, 8> BotBorder{56, 57, 58, 59, 60, 61, 62, 63};     ///< rank 1
    static constexpr std::array<int, 8> WhitePawnRow{48, 49, 50, 51, 52, 53, 54, 55};  ///< rank 2
    static constexpr std::array<int, 8> BlackPawnRow{8, 9, 10, 11, 12, 13, 14, 15};    ///< rank 7

    /// The name of square 0..64, or "no" for anything else.
    static std::string PosToString(int indexPos);
    /// The first index 0..64 whose name equals p exactly (case-sensitive); 0 when none does.
    static std::uint8_t IndexFromCellName(std::string_view p);
    /// "e2->e4" style text; "" for an empty reference and "pass" for the pass move.
    static std::string MoveToString(const std::shared_ptr<ktSimpleMove>& move);
    /// "[e2->e4 (val)(positionalVal)] " for every move, in list order.
    static std::string ListToString(const std::vector<std::shared_ptr<ktSimpleMove>>& list);
    /// "[value] " for every value.
    static std::string ListToString(const std::vector<int>& list);
    /// "[value]" for every value, with a line break before every element whose position + 1 is a
    /// multiple of 8.
    static std::string ListToString(const std::vector<std::int8_t>& list);

    /// True when value is an entry of one of the tables above.
    template <std::size_t N>
    static constexpr bool contains(const std::array<int, N>& table, int value) {
        for (int entry : table) {
            if (entry == value) return true;
        }
        return false;
    }
};

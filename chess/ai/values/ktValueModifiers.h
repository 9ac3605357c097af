#pragma once

#include <array>
#include <cstdint>

// The computer opponent's numbers: material values, castling bonuses, the ordering weights the
// move generator stamps on special moves, the root depth threshold and four per-square tables.
// Tables are indexed by square index (0 = a8, 63 = h1) and serve both colours unmirrored.
// Everything is a compile-time constant, so any thread may read it at any time.
class ktValueModifiers {
  public:
    ktValueModifiers() = delete;

    static constexpr std::int32_t Value_Pawn = 1000;    ///< material value of a pawn
    static constexpr std::int32_t Value_Rook = 5000;    ///< material value of a rook
    static constexpr std::int32_t Value_Knight = 3000;  ///< material value of a knight
    static constexpr std::int32_t Value_Bishop = 3050;  ///< material value of a bishop
    static constexpr std::int32_t Value_Queen = 9000;   ///< material value of a queen
    static constexpr std::int32_t Value_King = 50000;   ///< material value of a king

    /// Bonus while a side can still castle short.
    static constexpr std::int16_t Value_CastlingShortRights = 22;
    /// Bonus while a side can still castle long.
    static constexpr std::int16_t Value_CastlingLongRights = 15;
    /// Bonus for a side that has castled.
    static constexpr std::int8_t Value_Castle = 85;

    /// Ordering weight of every capture, en passant included.
    static constexpr std::int8_t AlphaBeta_Weight_Capture = 127;
    /// Ordering weight of long castling.
    static constexpr std::int8_t AlphaBeta_Weight_LongCastle = 30;
    /// Ordering weight of short castling.
    static constexpr std::int8_t AlphaBeta_Weight_ShortCastle = 30;
    /// Ordering weight of a capture of the king.
    static constexpr std::int8_t AlphaBeta_Weight_Check = 50;
    /// Root moves whose weight is above this are searched at the strong depth.
    static constexpr std::int8_t AlphaBeta_Strong_Delineation = 20;

    using Table = std::array<std::int8_t, 64>;

    // clang-format off
    /// Per-square value of a bishop (also the base of queen move values).
    static constexpr Table Positions_Bishop{
        -20,   0,   0,   0,   0,   0,   0, -20,
          0,  22,   5,   5,   5,   5,  22,   0,
         10,   0,  12,  15,  15,  12,   5,  10,
          5,  10,  12,  25,  25,  12,  10,   5,
          5,  10,  12,  25,  25,  12,  10,   5,
         10,   5,  12,  12,  15,  12,   5,  10,
          0,  22,   5,   5,   5,   5,  22,   0,
        -20,   0,   0, -10,   0, -10,   0, -20,
    };
    // clang-format on

    // clang-format off
    /// Per-square value of a rook.
    static constexpr Table Positions_Rook{
         0,  5, 15, 18, 18, 15,  5,  0,
         0,  0,  0,  0,  0,  0,  0,  0,
         0,  0,  0,  0,  0,  0,  0,  0,
         0,  0,  0,  0,  0,  0,  0,  0,
         0,  0,  0,  0,  0,  0,  0,  0,
         0,  0,  0,  0,  0,  0,  0,  0,
         0,  0,  0,  0,  0,  0,  0,  0,
         0,  5,  7, 18, 18,  7,  5,  0,
    };
    // clang-format on

    // clang-format off
    /// Per-square value of a knight.
    static constexpr Table Positions_Knight{
         0, -5,  0,  0,  0,  0, -5,  0,
         0,  0,  0,  5,  5,  0,  0,  0,
         0,  5, 25, 15, 15, 25,  5,  0,
         0,  5, 15, 30, 30, 15,  5,  0,
         0,  5, 15, 30, 30, 15,  5,  0,
         0,  5, 15, 15, 15, 15,  5,  0,
         0,  0,  0,  5,  5,  0,  0,  0,
         0, -5,  0,  0,  0,  0, -5,  0,
    };
    // clang-format on

    // clang-format off
    /// Per-square value of a pawn.
    static constexpr Table Positions_Pawn{
         0,  0,  0,  0,  0,  0,  0,  0,
         0,  0,  0,  0,  0,  0,  0,  0,
         3,  3,  5,  5,  5,  5,  3,  3,
         0,  3, 12, 15, 23, 12,  5,  0,
         0,  0, 15, 15, 22, 12,  7,  0,
         5,  5, 15, 15, 15, 15,  5,  5,
         0,  0,  0,  0,  0,  0,  0,  0,
         0,  0,  0,  0,  0,  0,  0,  0,
    };
    // clang-format on
};

#pragma once

#include <array>
#include <cstdint>

#include "chess/logic/ktBoard.h"

// The moves a side's pieces can make on the board by geometry alone, found with bit masks and
// without the generator: pawn steps, double steps and captures (en passant included), knight
// and king steps, slider rays up to the first piece, and castling where the generator allows
// it. King moves and castlings the generator is known to drop are left out. The generator's
// list, the pass move aside, is always among them.
//
// When the side is not in check, the generator lists each of them for certain except the moves
// of a piece that an enemy slider might pin; those, and every move in check, are marked
// uncertain. The generator's rules used here: it drops exactly the king moves onto empty squares
// that an enemy piece other than a pawn can move to; it drops castling in check and when an
// enemy move reaches a square the king passes or lands on; it filters other moves only for pins
// and checks.
//
// A sure move other than a king move or an en-passant capture is legal as well (see
// ktMayBeStalemated), which rules a stalemate out.
//
// Each move also carries its change of the score in the mover's favour, computed without making
// it; castling is left at 0 (the caller makes it to score it).
struct ktGeometricMoves {
    ktMoveBuffer moves;                               ///< every geometric move
    std::array<bool, ktMoveBuffer::Capacity> sure{};  ///< listed by the generator for certain
    std::array<std::int32_t, ktMoveBuffer::Capacity> gain{};  ///< score change for the mover
    bool inCheck = false;                                     ///< the side's king is attacked
    std::size_t sureCount = 0;                                ///< how many moves are sure
    bool surelyLegal = false;  ///< a sure move is legal too, so the side is not stalemated
};

/// The squares of each piece code -6..6 (index code + 6), one bit per square.
using ktPieceBits = std::array<std::uint64_t, 13>;

/// The bits of every piece code on squares.
ktPieceBits ktMakePieceBits(const ktBoard::Squares& squares);

// The side and what the board knows beyond its squares.
struct ktGeometricQuery {
    bool white = true;          ///< the side to move
    bool longRight = false;     ///< the side's long castling right, as the score counts it
    bool shortRight = false;    ///< the side's short castling right, likewise
    bool longAllowed = false;   ///< the generator may list long castling (longCastlingAllowed)
    bool shortAllowed = false;  ///< the same for short castling
    std::uint8_t enPassantVictim = ktGlobal::NoSquare;  ///< a pawn that just stepped twice
    const ktPieceBits* pieces = nullptr;  ///< the squares' piece bits when the caller keeps them
};

/// Fills out with the side's geometric moves on squares.
void ktFindGeometricMoves(const ktBoard::Squares& squares, const ktGeometricQuery& query,
                          ktGeometricMoves& out);

// The same moves summed up for the last ply, all changes in the mover's favour. Castlings are
// handed over to be scored by making them.
struct ktGeometricSummary {
    static constexpr std::int32_t None = INT32_MIN / 2;  ///< no such move
    std::int32_t best = None;                ///< best change of any geometric move but castling
    std::int32_t sure = None;                ///< best change among those surely listed
    std::int32_t worst = 0;                  ///< worst change, and no worse than the pass move's 0
    std::array<ktPlainMove, 2> castlings{};  ///< the castlings the generator lists
    std::size_t castlingCount = 0;           ///< how many of castlings are filled
    bool enough =
        false;  ///< stopped early at a sure move gaining more than asked; sure is its gain
    bool inCheck = false;      ///< the side's king is attacked
    bool surelyLegal = false;  ///< a sure move is legal too (false may mean not seen: enough)
};

/// Sums up the side's geometric moves on squares without listing them, stopping at the first
/// sure move whose change exceeds enough (the other fields then cover only the moves seen).
void ktSummariseGeometricMoves(const ktBoard::Squares& squares, const ktGeometricQuery& query,
                               std::int64_t enough, ktGeometricSummary& out);

/// False when the geometry alone shows that the side is not stalemated (ktIsStalemated): it has
/// no king, it is in check, or it has a legal move that the geometry proves listed and legal
/// (a move of a piece no slider can pin, or a king step to a square left unattacked). True leaves
/// it open: the caller asks the plain test.
bool ktMayBeStalemated(const ktBoard::Squares& squares, const ktGeometricQuery& query);

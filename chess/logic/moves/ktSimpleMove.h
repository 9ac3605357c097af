#pragma once

#include <cstdint>
#include <memory>

#include "chess/logic/ktGlobal.h"

// The three kinds of move record. A kind travels with every record, shared or plain, so that
// making, taking back, notation and the arms can read the extra squares of castling and
// en passant.
enum class ktMoveKind : std::uint8_t {
    Simple,     ///< any move or capture, promotions included
    Castling,   ///< king and rook together; from/to are the king's squares
    EnPassant,  ///< a pawn capture whose victim stands beside the destination
};

// A move as a shared record. The board writes `capturedType`, `queened` and `promotedTo` into the
// very record it is given and keeps that record in its history; the search writes `val` into its
// root list.
// Records are therefore handed out and kept as std::shared_ptr: copying one would lose those
// writes. Derived kinds add their squares; `kind()` tells which one a record is.
class ktSimpleMove {
  public:
    /// A plain move from fromp to top with ordering weight posVal.
    ktSimpleMove(std::uint8_t fromp, std::uint8_t top, std::int8_t posVal);
    /// Records are shared, never copied: a copy would miss the board's and the search's writes.
    ktSimpleMove(const ktSimpleMove&) = delete;
    /// Not assignable, for the same reason.
    ktSimpleMove& operator=(const ktSimpleMove&) = delete;
    virtual ~ktSimpleMove() = default;

    std::uint8_t from;                           ///< origin (the king's for castling)
    std::uint8_t to;                             ///< destination (the king's for castling)
    std::int8_t capturedType = 0;                ///< piece code removed by the last make
    std::int8_t positionalVal;                   ///< ordering weight given by the generator
    std::int32_t val = 0;                        ///< search score, written by the search
    std::shared_ptr<ktSimpleMove> bestResponse;  ///< a reply; nothing sets or reads it
    bool queened = false;                        ///< the last make promoted a pawn to a queen
    std::int8_t promotedTo = 0;  ///< the kind the pawn became (5, or what ktBoard::promote chose)

    /// Which of the three kinds this record is.
    ktMoveKind kind() const { return _kind; }
    /// True for the pass move (destination NoSquare).
    bool isPass() const { return to == ktGlobal::NoSquare; }

  protected:
    /// For the derived kinds.
    ktSimpleMove(std::uint8_t fromp, std::uint8_t top, std::int8_t posVal, ktMoveKind kind);

  private:
    ktMoveKind _kind;
};

// Castling: the king moves from/to, the rook secondFrom/secondTo.
class ktCastlingMove : public ktSimpleMove {
  public:
    /// The king's squares, the weight and the rook's squares.
    ktCastlingMove(std::uint8_t fromp, std::uint8_t top, std::int8_t posVal, std::uint8_t s_from,
                   std::uint8_t s_to);

    std::uint8_t secondFrom;  ///< the rook's origin
    std::uint8_t secondTo;    ///< the rook's destination
};

// En passant: the pawn moves from/to and removes the pawn on attackingSquare.
class ktEnPassantMove : public ktSimpleMove {
  public:
    /// The capturing pawn's squares, the weight and the captured pawn's square.
    ktEnPassantMove(std::uint8_t fromp, std::uint8_t tomp, std::int8_t posval,
                    std::uint8_t attackSquare);

    std::uint8_t attackingSquare;  ///< the square of the captured pawn (not `to`)
};

// A move as a plain value, for the search's allocation-free path. It carries the same facts as
// the records; the board's history keeps these, and the shared face converts at the edge.
struct ktPlainMove {
    std::uint8_t from = ktGlobal::NoSquare;  ///< origin (the king's for castling)
    std::uint8_t to = ktGlobal::NoSquare;    ///< destination (the king's for castling)
    std::int8_t positionalVal = 0;           ///< ordering weight given by the generator
    ktMoveKind kind = ktMoveKind::Simple;    ///< which kind of move this is
    std::uint8_t secondFrom = 0;             ///< castling: the rook's origin
    std::uint8_t secondTo = 0;               ///< castling: the rook's destination
    std::uint8_t attackingSquare = 0;        ///< en passant: the captured pawn's square
    std::int8_t capturedType = 0;            ///< piece code removed when the move was made
    bool queened = false;                    ///< the move promoted a pawn to a queen
    std::int8_t promotedTo = 0;              ///< the kind the pawn became; 0 when none

    /// True for the pass move (destination NoSquare).
    constexpr bool isPass() const { return to == ktGlobal::NoSquare; }
    /// The same squares and kind (the made-move facts are ignored).
    constexpr bool sameMove(const ktPlainMove& o) const {
        return from == o.from && to == o.to && kind == o.kind;
    }
};

/// The pass move: from = to = NoSquare, weight 0. Played by a side that has nothing to move.
constexpr ktPlainMove ktPassMove{};

/// A new shared pass move record.
std::shared_ptr<ktSimpleMove> ktMakePassMove();
/// The plain copy of a record (kind, squares, weight, capturedType and queened).
ktPlainMove ktToPlain(const ktSimpleMove& move);
/// A new shared record of the plain move's kind with its squares and weight.
std::shared_ptr<ktSimpleMove> ktToRecord(const ktPlainMove& move);

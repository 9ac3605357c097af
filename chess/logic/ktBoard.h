#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chess/logic/ktBoardSquares.h"
#include "chess/logic/ktReservedVector.h"
#include "chess/logic/moves/ktMoveBuffer.h"
#include "chess/logic/moves/ktMoveSet.h"
#include "chess/logic/moves/ktSimpleMove.h"

// The rules' model of one game: 64 squares of piece codes (0 empty, 1 pawn, 2 rook, 3 knight,
// 4 bishop, 5 queen, 6 king; positive white, negative black), the history of made moves, the side
// to move and the counters from which castling rights follow. The history also keeps the key of
// every position passed through and the halfmove clock, from which repetitions and the move-count
// rules follow.
//
// Every operation comes in two faces over one implementation. The shared face hands out and
// takes std::shared_ptr records (the game, notation and user interface keep and annotate them).
// The plain face fills a caller's ktMoveBuffer and makes ktPlainMove values, allocating nothing,
// for the search. Both faces may be mixed on one board; `revert` takes back the last move of
// either kind.
//
// A board is not synchronised: one thread at a time. The shared move-set tables are built by
// the first board constructed and only read afterwards, so boards on different threads are safe.
// How a position stands for the side to move, judged on the strict legal list: only stalemate
// is a draw by itself, and checkmate loses for the side to move.
enum class ktPositionState : std::uint8_t {
    InPlay,     ///< the side to move has a move and is not in check
    Check,      ///< in check, with a move that answers it
    Checkmate,  ///< in check without a legal move: the other side has won
    Stalemate,  ///< not in check and without a legal move: a draw
};

class ktBoard {
  public:
    using Squares = ktBoardSquares::Codes;
    using MoveList = std::vector<std::shared_ptr<ktSimpleMove>>;

    // clang-format off
    /// The start position by square index.
    static constexpr Squares defaultStartPosition{
        -2, -3, -4, -5, -6, -4, -3, -2,
        -1, -1, -1, -1, -1, -1, -1, -1,
         0,  0,  0,  0,  0,  0,  0,  0,
         0,  0,  0,  0,  0,  0,  0,  0,
         0,  0,  0,  0,  0,  0,  0,  0,
         0,  0,  0,  0,  0,  0,  0,  0,
         1,  1,  1,  1,  1,  1,  1,  1,
         2,  3,  4,  5,  6,  4,  3,  2,
    };
    // clang-format on

    ktBoardSquares squares;        ///< piece code of each square, changed only by the board
    std::int32_t moveCount = 0;    ///< number of `move` calls, pass moves included; never falls
    std::int32_t revertCount = 0;  ///< number of `revert` calls that took a move back
    bool whiteHasCastled = false;  ///< white castled and it was not taken back
    bool blackHasCastled = false;  ///< black castled and it was not taken back

    /// The start position, white to move.
    ktBoard();
    /// The given position (copied), white to move, no castling done, all counters zero.
    explicit ktBoard(const Squares& positions);

    /// A board set up from a FEN string ("position fen" text: placement, side, castling,
    /// en passant, and optionally the two move numbers). Castling rights map onto the rook
    /// counters; an en-passant square becomes the pawn's double step as the last history entry.
    /// On refusal returns nothing and sets error to a message naming what is wrong.
    static std::optional<ktBoard> fromFen(std::string_view fen, std::string& error);
    /// The position as FEN; the board keeps no move clocks, so they are passed in.
    std::string toFen(int halfmoveClock = 0, int fullmoveNumber = 1) const;

    /// True when white is to move.
    bool whiteTurnToMove() const { return _whiteTurnToMove; }
    /// The records made through the shared face and not yet taken back, oldest first.
    const MoveList& moves() const { return _records; }

    /// Makes the record as it is (unchecked) and keeps it in the history; writes its
    /// capturedType and queened. The pass move only enters the history.
    void move(const std::shared_ptr<ktSimpleMove>& move);
    /// The same for a plain move; the history keeps its own copy. Allocates nothing.
    void move(const ktPlainMove& move);
    /// Takes back the last made move of either face; does nothing on an empty history.
    void revert();
    /// Puts the piece of that kind (2 rook, 3 knight, 4 bishop, 5 queen) in place of the queen
    /// that the last move made of a pawn, and keeps the choice with that move (its
    /// `promotedTo`, in the record too when it came through the shared face). `revert` takes
    /// the move back to the pawn as for a queen. Does nothing when the last move did not
    /// promote or kind is none of those.
    void promote(int kind);

    /// A hash of everything that makes two positions the same in the rules of repetition:
    /// the pieces on their squares, the side to move, the castling rights move generation
    /// allows, and an en-passant square where a pawn stands ready to capture there. Kept up to
    /// date by every change, so reading it costs nothing.
    std::uint64_t positionKey() const { return _key; }
    /// Plies since the last capture or pawn move (counted on from a FEN's halfmove clock); a
    /// pass move starts it again, as no earlier position can come back after one.
    std::int32_t halfmoveClock() const { return _halfmoveClock; }
    /// True when the current position has stood on the board at least `times` times, this one
    /// included, since the last capture or pawn move. `hasRepeated(2)` tells a search that the
    /// position has been seen before; the loop stops as soon as enough are found.
    bool hasRepeated(int times) const;
    /// The position has occurred three times: a player may claim a draw.
    bool threefoldRepetition() const { return hasRepeated(3); }
    /// Five times: the game is drawn without a claim.
    bool fivefoldRepetition() const { return hasRepeated(5); }
    /// Fifty moves by each side without a capture or pawn move: a player may claim a draw.
    bool fiftyMoveRule() const { return _halfmoveClock >= 100; }
    /// Seventy-five moves by each side: the game is drawn without a claim.
    bool seventyFiveMoveRule() const { return _halfmoveClock >= 150; }

    /// How the position stands for the side to move (see ktPositionState).
    ktPositionState positionState();

    /// That side may still castle long by its counters (king and a-rook never moved, not
    /// castled); the squares are not looked at. This is the right the score counts.
    bool longCastlingRights(bool white) const { return _rights & (white ? 0x20U : 0x80U); }
    /// The same for short castling and the h-rook.
    bool shortCastlingRights(bool white) const { return _rights & (white ? 0x10U : 0x40U); }
    /// The long castling right as move generation applies it: the counters' right, and no
    /// capture made on the a-rook's corner (which ends the right even though the rook never
    /// moved). The squares are not looked at.
    bool longCastlingAllowed(bool white) const { return _rights & (white ? 0x2U : 0x8U); }
    /// The same for short castling and the h-rook's corner.
    bool shortCastlingAllowed(bool white) const { return _rights & (white ? 0x1U : 0x4U); }

    /// Writes the board dump to the debug log.
    void debugReadBoard() const;
    /// The text that `debugReadBoard` writes.
    std::string debugBoardText() const;

    /// The static score from White's point of view: material, per-square terms and castling.
    std::int32_t Evaluate() const;
    /// The castling part of Evaluate(): rights still held and castled flags.
    std::int32_t castlingScore() const;

    /// The fast generator: the side's moves ordered by falling positionalVal (ties keep
    /// generation order), pins, checks and attacked king squares handled, but a few moves that
    /// leave the king attacked may remain. Never empty: a side without moves gets the pass move.
    MoveList findLegalMoves(bool asWhite);
    /// The same into the caller's buffer (replacing its contents), allocating nothing.
    void findLegalMoves(bool asWhite, ktMoveBuffer& out);
    /// Exactly the legal moves of chess, in the order of the fast list; empty when the side
    /// cannot move. A promotion is one move (the piece is chosen afterwards).
    MoveList findStrictLegalMoves(bool asWhite);
    /// The same into the caller's buffer.
    void findStrictLegalMoves(bool asWhite, ktMoveBuffer& out);
    /// True when making the move leaves the mover's king unattacked (and, for castling, the
    /// king's square and the square it passes are not attacked); false for the pass move.
    bool verifyLegality(const std::shared_ptr<ktSimpleMove>& testMove);
    /// The same for a plain move.
    bool verifyLegality(const ktPlainMove& testMove);
    /// True when that side's king is attacked by any opposing piece.
    bool isChecked(bool asWhite) const;

  private:
    friend struct ktBoardTestAccess;  // lets the tests compare the private counters

    // One made move: a plain copy (with capturedType, queened and promotedTo as made), the key,
    // halfmove clock, en-passant file and castling rights of the position it was made in, and
    // whether it came through the shared face and so also sits in _records. Taking the move back
    // restores those from here rather than working them out again.
    struct _HistoryEntry {
        ktPlainMove move;
        std::uint64_t keyBefore;
        std::int32_t clockBefore;
        bool shared;
        std::uint8_t enPassantFileBefore;
        std::uint8_t rightsBefore;
    };
    // Dictionary key: piece code then square, both in decimal ("50" queen a8, "-18" black pawn a7).
    using _MoveSetDictionary = std::map<std::string, ktMoveSet>;

    std::uint8_t _enPassantSquare = 0;      // where a pawn lands capturing en passant, or NoSquare
    std::uint8_t _enPassantCapturesOn = 0;  // the pawn that can be taken so, or NoSquare
    bool _whiteTurnToMove = true;
    // The castling counters are wide enough never to wrap: a right once lost stays lost, and a
    // take-back restores them exactly.
    std::uint32_t _whiteARookMoves = 0;  // moves of a white rook leaving a1, minus those taken back
    std::uint32_t _whiteHRookMoves = 0;  // the same for h1
    std::uint32_t _blackARookMoves = 0;  // the same for a8
    std::uint32_t _blackHRookMoves = 0;  // the same for h8
    std::uint32_t _whiteKingMoves = 0;   // moves of the white king, castling included
    std::uint32_t _blackKingMoves = 0;   // the same for the black king
    // Captures made on a1, h1, a8 and h8 (in this order), minus those taken back.
    std::array<std::uint32_t, 4> _cornerCaptures{};
    // The rights that follow from the counters, worked out again only by a move that can change
    // them: bits 0-3 as allowed (white short, white long, black short, black long; the index of
    // the key's castling number), bits 4-7 as the score counts them, in the same order.
    std::uint8_t _rights = 0;
    std::uint64_t _key = 0;           // positionKey(), changed with every move
    std::int32_t _halfmoveClock = 0;  // see halfmoveClock()
    // The file whose en-passant number _key holds, or _noEnPassantFile.
    static constexpr std::uint8_t _noEnPassantFile = 8;
    std::uint8_t _enPassantFile = _noEnPassantFile;

    // Deep enough that no game plus search outgrows the first allocation.
    static constexpr std::size_t _historyReserve = 1024;
    ktReservedVector<_HistoryEntry, _historyReserve> _history;
    MoveList _records;    // the shared face allocates records anyway
    ktMoveBuffer _enemy;  // scratch: the opponent's moves during one generation

    static const _MoveSetDictionary* allHypotheticalMoves;

    // Move sets (ktBoard.cpp).
    static void _generateAllPossibleMoves();
    static const ktMoveSet& _findMoveSetFor(int piece, int indexPosition);

    // Making and taking back (ktBoard.cpp).
    void _put(int square, int code);
    void _set(int square, int code) {
        squares._codes[static_cast<std::size_t>(square)] = static_cast<std::int8_t>(code);
    }
    const ktPlainMove& _record(ktPlainMove move, bool shared);
    bool _enPassantCanBeTaken(int pawnSquare) const;
    void _make(ktPlainMove& move);
    void _unmake(const ktPlainMove& move);
    bool _lastMoveWasDoubleStep(std::uint8_t& passedOver, std::uint8_t& pawnSquare) const;

    // The key (ktBoardRules.cpp).
    std::uint8_t _rightsFromCounters() const;
    void _recomputeKeyAndRights();

    // Generation (ktBoardMoves.cpp).
    void removeIllegalMoves(const ktMoveSet& moveSet, ktMoveBuffer& out) const;
    static std::span<const std::int8_t> _getFullRayFor(const ktMoveSet& set, int includesIndex);
    static std::span<const std::int8_t> _getRayIn(const ktMoveSet& mset, int to);
    std::uint64_t _getBlockAttackSquares(const ktPlainMove& forMove) const;
    void _removePinnedMoves(const ktPlainMove& attack, bool asWhite, ktMoveBuffer& own) const;
    void _answerCheck(const ktPlainMove& checker, int checkers, ktMoveBuffer& own) const;

    // Attacks (ktBoardAttacks.cpp).
    bool _isAttacked(int square, bool byWhite) const;
    int _kingSquare(bool white) const;
};

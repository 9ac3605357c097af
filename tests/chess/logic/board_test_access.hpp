#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "chess/logic/ktBoard.h"

// Reads the board's private state, so tests can check that taking moves back restores every
// counter and the history exactly.
struct ktBoardTestAccess {
    /// Everything a move changes, apart from moveCount and revertCount.
    struct State {
        ktBoard::Squares squares;
        std::vector<std::tuple<int, int, int, int, bool, int, std::uint64_t, int>>
            history;  // from, to, kind, captured, queened, promotedTo, key and clock before
        std::vector<const ktSimpleMove*> records;
        std::array<std::uint32_t, 10> counters;  // rook and king moves, corner captures
        bool whiteHasCastled, blackHasCastled, whiteToMove;
        std::uint64_t key;
        int halfmoveClock;
        bool operator==(const State&) const = default;
    };

    static State state(const ktBoard& b) {
        State s{b.squares,
                {},
                {},
                {b._whiteARookMoves, b._whiteHRookMoves, b._blackARookMoves, b._blackHRookMoves,
                 b._whiteKingMoves, b._blackKingMoves, b._cornerCaptures[0], b._cornerCaptures[1],
                 b._cornerCaptures[2], b._cornerCaptures[3]},
                b.whiteHasCastled,
                b.blackHasCastled,
                b._whiteTurnToMove,
                b.positionKey(),
                b.halfmoveClock()};
        for (const auto& e : b._history) {
            s.history.emplace_back(e.move.from, e.move.to, static_cast<int>(e.move.kind),
                                   e.move.capturedType, e.move.queened, e.move.promotedTo,
                                   e.keyBefore, e.clockBefore);
        }
        for (const auto& r : b.moves()) s.records.push_back(r.get());
        return s;
    }
    static int whiteKingMoves(const ktBoard& b) { return b._whiteKingMoves; }
    static int whiteARookMoves(const ktBoard& b) { return b._whiteARookMoves; }
    static int whiteHRookMoves(const ktBoard& b) { return b._whiteHRookMoves; }
    static int enPassantSquare(const ktBoard& b) { return b._enPassantSquare; }
    static const ktMoveSet& moveSet(const std::string& key) {
        return ktBoard::allHypotheticalMoves->at(key);
    }
    static const ktMoveSet& findMoveSetFor(int piece, int square) {
        return ktBoard::_findMoveSetFor(piece, square);
    }
    static std::size_t dictionarySize() { return ktBoard::allHypotheticalMoves->size(); }
};

/// A board from a FEN that the test knows to be valid.
inline ktBoard boardFromFen(const std::string& fen) {
    std::string error;
    auto board = ktBoard::fromFen(fen, error);
    if (!board) throw std::runtime_error("bad test FEN " + fen + ": " + error);
    return *board;
}

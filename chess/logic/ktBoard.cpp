#include "chess/logic/ktBoard.h"

#include <cstdlib>
#include <mutex>

#include "chess/logic/ktDebugLog.h"
#include "chess/logic/ktPositionKeys.h"
#include "chess/logic/moves/ktMoveGenerator.h"

namespace {

// Flat index over the dictionary so generation never builds a text key:
// slot 0 is the black pawn, slots 1..6 the white kinds, each with 64 squares.
std::array<const ktMoveSet*, 7 * 64> gMoveSetIndex{};

std::size_t moveSetSlot(int piece, int square) {
    const int kind = piece == -1 ? 0 : std::abs(piece);
    return static_cast<std::size_t>(kind * 64 + square);
}

}  // namespace

const ktBoard::_MoveSetDictionary* ktBoard::allHypotheticalMoves = nullptr;

ktBoard::ktBoard() : ktBoard(defaultStartPosition) {}

ktBoard::ktBoard(const Squares& positions) : squares(positions) {
    _recomputeKeyAndRights();
    // The first board builds the shared tables; call_once makes that safe from any thread.
    static std::once_flag built;
    std::call_once(built, &ktBoard::_generateAllPossibleMoves);
}

void ktBoard::_generateAllPossibleMoves() {
    auto* dictionary = new _MoveSetDictionary();  // lives for the whole run, shared by all boards
    auto add = [&](const std::string& code, int piece, int square, std::vector<int> raw) {
        auto [it, added] =
            dictionary->emplace(code + std::to_string(square), ktMoveSet(raw, square, piece));
        gMoveSetIndex[moveSetSlot(piece, square)] = &it->second;
    };
    for (int i = 0; i < 64; ++i) {
        add("5", 5, i, ktMoveGenerator::EmulateQueenAt(i));
        add("2", 2, i, ktMoveGenerator::EmulateRookAt(i));
        add("4", 4, i, ktMoveGenerator::EmulateBishopAt(i));
        add("3", 3, i, ktMoveGenerator::EmulateKnightAt(i));
        add("6", 6, i, ktMoveGenerator::EmulateKingAt(i));
        add("1", 1, i, ktMoveGenerator::EmulatePawnAt(i, true));
        add("-1", -1, i, ktMoveGenerator::EmulatePawnAt(i, false));
    }
    allHypotheticalMoves = dictionary;
}

const ktMoveSet& ktBoard::_findMoveSetFor(int piece, int indexPosition) {
    // Black pieces other than the pawn share the white sets; the index holds exactly the
    // dictionary's entries under the keys "<code><square>".
    return *gMoveSetIndex[moveSetSlot(piece, indexPosition)];
}

void ktBoard::move(const std::shared_ptr<ktSimpleMove>& move) {
    const ktPlainMove& made = _record(ktToPlain(*move), true);
    _records.push_back(move);
    if (!made.isPass()) {
        move->capturedType = made.capturedType;
        move->queened = made.queened;
        move->promotedTo = made.promotedTo;
    }
}

void ktBoard::move(const ktPlainMove& move) {
    _record(move, false);
}

const ktPlainMove& ktBoard::_record(ktPlainMove move, bool shared) {
    move.capturedType = 0;
    move.queened = false;
    move.promotedTo = 0;
    const std::uint64_t key = _key;
    const std::int32_t clock = _halfmoveClock;
    const std::uint8_t enPassantFile = _enPassantFile;
    const std::uint8_t rights = _rights;
    _make(move);
    _history.push_back({move, key, clock, shared, enPassantFile, rights});
    return _history.back().move;
}

void ktBoard::revert() {
    if (_history.empty()) return;
    ++revertCount;
    const _HistoryEntry last = _history.back();
    _history.pop_back();
    if (last.shared) _records.pop_back();
    _unmake(last.move);
    _halfmoveClock = last.clockBefore;
    _key = last.keyBefore;
    _enPassantFile = last.enPassantFileBefore;
    _rights = last.rightsBefore;
}

void ktBoard::promote(int kind) {
    if (_history.empty() || kind < 2 || kind > 5) return;
    ktPlainMove& last = _history.back().move;
    if (!last.queened) return;
    last.promotedTo = static_cast<std::int8_t>(kind);
    _put(last.to, squares[last.to] > 0 ? kind : -kind);
    if (_history.back().shared) _records.back()->promotedTo = last.promotedTo;
}

void ktBoard::_put(int square, int code) {
    const auto at = static_cast<std::size_t>(square);
    _key ^= kPositionKeys.piece(squares._codes[at], square) ^ kPositionKeys.piece(code, square);
    squares._codes[at] = static_cast<std::int8_t>(code);
}

namespace {

// The rook counters move with a rook leaving (or returning to) its corner.
std::uint32_t* rookCounterFor(int code, int from, std::uint32_t& blackA, std::uint32_t& blackH,
                              std::uint32_t& whiteA, std::uint32_t& whiteH) {
    if (code == -2 && from == 0) return &blackA;
    if (code == -2 && from == 7) return &blackH;
    if (code == 2 && from == 56) return &whiteA;
    if (code == 2 && from == 63) return &whiteH;
    return nullptr;
}

// The counter of captures on a1, h1, a8 or h8 that a move counts in; none for other moves.
// Whatever stood on a rook's corner, that rook can no longer castle: it is the piece taken
// there, or it had left the corner already.
std::uint32_t* cornerCaptureCounter(const ktPlainMove& m, std::array<std::uint32_t, 4>& captures) {
    if (m.capturedType == 0) return nullptr;
    switch (m.to) {
        case 56:
            return &captures[0];
        case 63:
            return &captures[1];
        case 0:
            return &captures[2];
        case 7:
            return &captures[3];
        default:
            return nullptr;
    }
}

// The squares a move must start from or land on to change a castling right, unless a king
// moves: the kings' and the rooks' starting squares.
constexpr std::uint64_t kCastlingSquares = std::uint64_t{1} << 0 | std::uint64_t{1} << 4 |
                                           std::uint64_t{1} << 7 | std::uint64_t{1} << 56 |
                                           std::uint64_t{1} << 60 | std::uint64_t{1} << 63;

}  // namespace

void ktBoard::_make(ktPlainMove& m) {
    ++moveCount;
    // The key is changed in a local: every square written would otherwise make the compiler
    // load and store the member again, as the squares' bytes may alias it.
    std::uint64_t key = _key;
    // Whatever the move, the pawn that could be taken en passant no longer can.
    if (_enPassantFile != _noEnPassantFile) {
        key ^= kPositionKeys.enPassantFile[_enPassantFile];
        _enPassantFile = _noEnPassantFile;
    }
    if (m.isPass()) {
        _key = key;
        _halfmoveClock = 0;
        return;
    }
    auto place = [&](int square, int code) {
        key ^= kPositionKeys.piece(squares[static_cast<std::size_t>(square)], square) ^
               kPositionKeys.piece(code, square);
        _set(square, code);
    };

    const int mover = squares[m.from];
    // Any king move counts against castling, wherever the king stands.
    const bool mayChangeRights =
        std::abs(mover) == 6 ||
        ((std::uint64_t{1} << m.from | std::uint64_t{1} << m.to) & kCastlingSquares) != 0;
    m.capturedType = squares[m.to];
    // The board always promotes to a queen; `promote` puts another piece in its place.
    const bool queens = (m.to <= 7 && mover == 1) || (m.to >= 56 && mover == -1);
    const int code = queens ? mover * 5 : mover;
    place(m.to, code);
    place(m.from, 0);
    if (auto* corner = cornerCaptureCounter(m, _cornerCaptures)) ++*corner;
    if (queens) {
        m.queened = true;
        m.promotedTo = 5;
    }

    if (m.kind == ktMoveKind::Castling) {
        place(m.secondTo, squares[m.secondFrom]);
        place(m.secondFrom, 0);
        (_whiteTurnToMove ? whiteHasCastled : blackHasCastled) = true;
    } else if (m.kind == ktMoveKind::EnPassant) {
        m.capturedType = squares[m.attackingSquare];
        place(m.attackingSquare, 0);
    }
    _halfmoveClock = mover == 1 || mover == -1 || m.capturedType != 0 ? 0 : _halfmoveClock + 1;

    if (auto* counter = rookCounterFor(code, m.from, _blackARookMoves, _blackHRookMoves,
                                       _whiteARookMoves, _whiteHRookMoves)) {
        ++*counter;
    }
    if (code == 6) {
        ++_whiteKingMoves;
    } else if (code == -6) {
        ++_blackKingMoves;
    }
    if (mayChangeRights) {
        const unsigned before = _rights & 15U;
        _rights = _rightsFromCounters();
        key ^= kPositionKeys.castling[before] ^ kPositionKeys.castling[_rights & 15U];
    }
    if ((mover == 1 || mover == -1) && std::abs(m.from - m.to) == 16 &&
        _enPassantCanBeTaken(m.to)) {
        _enPassantFile = static_cast<std::uint8_t>(m.to % 8);
        key ^= kPositionKeys.enPassantFile[_enPassantFile];
    }
    _key = key ^ kPositionKeys.blackToMove;
    _whiteTurnToMove = !_whiteTurnToMove;
}

void ktBoard::_unmake(const ktPlainMove& m) {
    // Only the squares and counters: revert restores the key from the history.
    if (m.isPass()) return;

    // Promotions start on rank 7 (white, 8..15) or rank 2 (black, 48..55).
    const int pawn = m.from <= 30 ? 1 : -1;
    _set(m.from, m.queened ? pawn : squares[m.to]);
    if (m.kind == ktMoveKind::EnPassant) {
        _set(m.attackingSquare, m.capturedType);
        _set(m.to, 0);
    } else {
        _set(m.to, m.capturedType);
    }
    if (auto* corner = cornerCaptureCounter(m, _cornerCaptures)) --*corner;

    const int code = squares[m.from];
    if (auto* counter = rookCounterFor(code, m.from, _blackARookMoves, _blackHRookMoves,
                                       _whiteARookMoves, _whiteHRookMoves)) {
        --*counter;
    }
    if (code == 6) {
        --_whiteKingMoves;
    } else if (code == -6) {
        --_blackKingMoves;
    }

    if (m.kind == ktMoveKind::Castling) {
        _set(m.secondFrom, squares[m.secondTo]);
        _set(m.secondTo, 0);
        // The turn has not switched back yet: white to move means black had castled.
        (_whiteTurnToMove ? blackHasCastled : whiteHasCastled) = false;
    }
    _whiteTurnToMove = !_whiteTurnToMove;
}

bool ktBoard::_lastMoveWasDoubleStep(std::uint8_t& passedOver, std::uint8_t& pawnSquare) const {
    if (_history.empty()) return false;
    const ktPlainMove& last = _history.back().move;
    if (last.isPass() || std::abs(squares[last.to]) != 1 || std::abs(last.from - last.to) != 16) {
        return false;
    }
    passedOver = static_cast<std::uint8_t>(last.to > 31 ? last.from - 8 : last.from + 8);
    pawnSquare = last.to;
    return true;
}

std::string ktBoard::debugBoardText() const {
    auto flag = [](bool b) { return std::string(b ? "True" : "False"); };
    std::string text;
    for (std::size_t i = 0; i < squares.size(); ++i) {
        text += " [";
        if (squares[i] >= 0) text += " ";
        text += std::to_string(squares[i]) + "] ";
        if ((i + 1) % 8 == 0) text += "\n";
    }
    text += " En passant at:" + std::to_string(_enPassantSquare);
    text += " white has castled:" + flag(whiteHasCastled);
    text += " black has castled:" + flag(blackHasCastled);
    text += " black has long cast rights:" + flag(longCastlingRights(false));
    text += " black has short castling rights." + flag(shortCastlingRights(false));
    text += ", count." + std::to_string(ktBoardSquares::size());
    return text;
}

void ktBoard::debugReadBoard() const {
    ktDebugLog(debugBoardText());
}

// Move generation: the fast list for the search and the strict list of legal moves.
#include <cstdlib>

#include "chess/ai/values/ktValueModifiers.h"
#include "chess/logic/ktBoard.h"

namespace {

using V = ktValueModifiers;

constexpr std::uint64_t bit(int square) {
    return std::uint64_t{1} << square;
}

// The shared-record form of a move list, for callers outside the search.
ktBoard::MoveList toRecords(const ktMoveBuffer& buffer) {
    ktBoard::MoveList list;
    list.reserve(buffer.size());
    for (const ktPlainMove& m : buffer) list.push_back(ktToRecord(m));
    return list;
}

bool isKing(int code) {
    return code == 6 || code == -6;
}
bool isPawn(int code) {
    return code == 1 || code == -1;
}
bool isSlider(int code) {
    const int kind = std::abs(code);
    return kind == 2 || kind == 4 || kind == 5;
}
bool belongsTo(int code, bool white) {
    return white ? code > 0 : code < 0;
}

constexpr ktPlainMove castling(std::uint8_t king, std::uint8_t kingTo, std::uint8_t rook,
                               std::uint8_t rookTo, std::int8_t weight) {
    return {.from = king,
            .to = kingTo,
            .positionalVal = weight,
            .kind = ktMoveKind::Castling,
            .secondFrom = rook,
            .secondTo = rookTo};
}

// The castling records, black at index 0 and white at 1: king's squares, then the rook's.
constexpr ktPlainMove kLongCastling[2] = {castling(4, 2, 0, 3, V::AlphaBeta_Weight_LongCastle),
                                          castling(60, 58, 56, 59, V::AlphaBeta_Weight_LongCastle)};
constexpr ktPlainMove kShortCastling[2] = {
    castling(4, 6, 7, 5, V::AlphaBeta_Weight_ShortCastle),
    castling(60, 62, 63, 61, V::AlphaBeta_Weight_ShortCastle)};

// Insertion sort by falling positionalVal. It is stable, so moves of equal value keep the order
// in which they were generated (square order, then move-set order) on every platform and
// standard library: online play sends indices into this list. It also allocates nothing, which
// std::stable_sort does not promise.
void sortByFallingValue(ktMoveBuffer& moves) {
    for (std::size_t i = 1; i < moves.size(); ++i) {
        const ktPlainMove m = moves[i];
        std::size_t j = i;
        for (; j > 0 && moves[j - 1].positionalVal < m.positionalVal; --j) moves[j] = moves[j - 1];
        moves[j] = m;
    }
}

}  // namespace

void ktBoard::removeIllegalMoves(const ktMoveSet& moveSet, ktMoveBuffer& out) const {
    const int piece = squares[moveSet.from];
    const bool white = piece > 0;
    const bool neverBlocked = moveSet.type == 3 || moveSet.type == 6;
    bool open = true;
    bool quietAllowed = true;
    bool captureAllowed = !isPawn(moveSet.type);

    for (std::size_t i = 0; i < moveSet.moves.size(); ++i) {
        const int v = moveSet.moves[i];
        if (neverBlocked) open = true;
        if (v == ktMoveSet::EndOfRay) {
            open = true;
            continue;
        }
        if (v == ktMoveSet::CaptureSplit) {
            quietAllowed = false;
            captureAllowed = true;
            continue;
        }
        if (!open && quietAllowed) continue;  // the rest of a blocked ray

        const int t = squares[v];
        const auto from = moveSet.from;
        const auto to = static_cast<std::uint8_t>(v);
        if (t == 0 && quietAllowed) {
            out.push_back({.from = from, .to = to, .positionalVal = moveSet.positionalValues[i]});
        } else if (t != 0 && !belongsTo(t, white)) {
            open = false;  // a pawn blocked on its first step has no double step either
            if (captureAllowed) {
                out.push_back({.from = from,
                               .to = to,
                               .positionalVal = isKing(t) ? V::AlphaBeta_Weight_Check
                                                          : V::AlphaBeta_Weight_Capture});
            }
        } else if (t == 0) {
            // An empty capture square of a pawn: only en passant, and only against a pawn of
            // the other colour (generation for the side that just moved must not offer it).
            if (v == _enPassantSquare && belongsTo(squares[_enPassantCapturesOn], !white)) {
                out.push_back({.from = from,
                               .to = to,
                               .positionalVal = V::AlphaBeta_Weight_Capture,
                               .kind = ktMoveKind::EnPassant,
                               .attackingSquare = _enPassantCapturesOn});
            }
        } else {
            open = false;  // own piece
        }
    }
}

std::span<const std::int8_t> ktBoard::_getFullRayFor(const ktMoveSet& set, int includesIndex) {
    if (!isSlider(set.type)) return {};
    const auto& m = set.moves;
    std::size_t start = 0;
    for (std::size_t i = 0; i < m.size(); ++i) {
        if (m[i] == ktMoveSet::EndOfRay) {
            start = i + 1;
        } else if (m[i] == includesIndex) {
            std::size_t end = i;
            while (end < m.size() && m[end] != ktMoveSet::EndOfRay) ++end;
            return std::span(m).subspan(start, end - start);
        }
    }
    return {};
}

std::span<const std::int8_t> ktBoard::_getRayIn(const ktMoveSet& mset, int to) {
    const auto ray = _getFullRayFor(mset, to);
    for (std::size_t i = 0; i < ray.size(); ++i) {
        if (ray[i] == to) return ray.first(i);
    }
    return {};
}

std::uint64_t ktBoard::_getBlockAttackSquares(const ktPlainMove& forMove) const {
    std::uint64_t squaresToBlock = bit(forMove.from);
    const int checker = squares[forMove.from];
    if (isSlider(checker)) {
        for (int s : _getRayIn(_findMoveSetFor(std::abs(checker), forMove.from), forMove.to)) {
            squaresToBlock |= bit(s);
        }
    }
    return squaresToBlock;
}

void ktBoard::_removePinnedMoves(const ktPlainMove& attack, bool asWhite, ktMoveBuffer& own) const {
    const int attacker = squares[attack.from];
    const auto ray = _getFullRayFor(_findMoveSetFor(attacker, attack.from), attack.to);
    const int ownKing = asWhite ? 6 : -6;

    // Walk out from the attacker: the attacked piece, then nothing but empty squares up to the
    // own king makes a pin. A second own piece, or one of the attacker's colour, blocks the line.
    std::uint64_t line = 0;
    int counted = 0;
    bool pinned = false;
    for (int s : ray) {
        const int code = squares[s];
        if (code == ownKing) {
            pinned = counted == 1;
            break;
        }
        if (code != 0 && !belongsTo(code, asWhite)) break;
        if (code != 0 && ++counted > 1) break;
        line |= bit(s);
    }
    if (!pinned) return;
    own.removeIf([&](const ktPlainMove& m) {
        return (line & bit(m.from)) && !(line & bit(m.to)) && m.to != attack.from;
    });
}

void ktBoard::_answerCheck(const ktPlainMove& checker, int checkers, ktMoveBuffer& own) const {
    if (checkers == 1) {
        // Capture the checker (en passant included), step into its line, or move the king.
        const std::uint64_t block = _getBlockAttackSquares(checker);
        own.removeIf([&](const ktPlainMove& m) {
            const bool capturesCheckerEnPassant =
                m.kind == ktMoveKind::EnPassant && m.attackingSquare == checker.from;
            return !(m.isPass() || (block & bit(m.to)) || capturesCheckerEnPassant ||
                     isKing(squares[m.from]));
        });
    } else {
        own.removeIf(
            [&](const ktPlainMove& m) { return !(m.isPass() || isKing(squares[m.from])); });
    }
    if (own.empty()) own.push_back(ktPassMove);
}

void ktBoard::findLegalMoves(bool asWhite, ktMoveBuffer& own) {
    // 1. En passant follows the last move only.
    own.clear();
    _enemy.clear();
    _enPassantSquare = ktGlobal::NoSquare;
    _enPassantCapturesOn = ktGlobal::NoSquare;
    _lastMoveWasDoubleStep(_enPassantSquare, _enPassantCapturesOn);

    // 2. Pseudo-legal moves of both sides, in square order.
    for (int i = 0; i < 64; ++i) {
        const int code = squares[i];
        if (code == 0) continue;
        removeIllegalMoves(_findMoveSetFor(code, i), belongsTo(code, asWhite) ? own : _enemy);
    }

    // 3. Castling candidates: rights by the counters and corner captures, rook on its corner,
    // squares between empty.
    const int side = asWhite ? 1 : 0;
    const int rook = asWhite ? 2 : -2;
    const int back = asWhite ? 56 : 0;  // a-file corner of the side's back rank
    bool canShort = shortCastlingAllowed(asWhite) && squares[back + 7] == rook &&
                    squares[back + 5] == 0 && squares[back + 6] == 0;
    bool canLong = longCastlingAllowed(asWhite) && squares[back] == rook &&
                   squares[back + 1] == 0 && squares[back + 2] == 0 && squares[back + 3] == 0;

    // 4. One pass over the opponent's moves: checks, pins and the castling transit squares.
    std::uint64_t enemyNonPawnTargets = 0;
    ktPlainMove firstChecker;
    int checkers = 0;
    for (const ktPlainMove& em : _enemy) {
        const int t = squares[em.to];
        if (!isPawn(squares[em.from])) enemyNonPawnTargets |= bit(em.to);
        if (isKing(t)) {
            if (checkers++ == 0) firstChecker = em;
            canShort = canLong = false;
            continue;
        }
        if (t != 0 && isSlider(squares[em.from])) _removePinnedMoves(em, asWhite, own);
        if (em.to == back + 5 || em.to == back + 6) canShort = false;
        if (em.to == back + 2 || em.to == back + 3) canLong = false;
    }

    // 5. Castling moves, long before short.
    if (canLong) own.push_back(kLongCastling[side]);
    if (canShort) own.push_back(kShortCastling[side]);

    // 6. Highest positionalVal first.
    sortByFallingValue(own);

    // 7. The king stays off squares the opponent's pieces (not pawns) can move to.
    own.removeIf([&](const ktPlainMove& m) {
        return isKing(squares[m.from]) && (enemyNonPawnTargets & bit(m.to));
    });

    // 8. Never empty.
    if (own.empty()) own.push_back(ktPassMove);

    // 9. In check only moves that may answer it remain.
    if (checkers > 0) _answerCheck(firstChecker, checkers, own);
}

ktBoard::MoveList ktBoard::findLegalMoves(bool asWhite) {
    ktMoveBuffer buffer;
    findLegalMoves(asWhite, buffer);
    return toRecords(buffer);
}

void ktBoard::findStrictLegalMoves(bool asWhite, ktMoveBuffer& out) {
    findLegalMoves(asWhite, out);
    out.removeIf([&](const ktPlainMove& m) { return !verifyLegality(m); });
}

ktBoard::MoveList ktBoard::findStrictLegalMoves(bool asWhite) {
    ktMoveBuffer buffer;
    findStrictLegalMoves(asWhite, buffer);
    return toRecords(buffer);
}

bool ktBoard::verifyLegality(const std::shared_ptr<ktSimpleMove>& testMove) {
    return testMove && verifyLegality(ktToPlain(*testMove));
}

bool ktBoard::verifyLegality(const ktPlainMove& testMove) {
    if (testMove.isPass() || testMove.from > 63 || testMove.to > 63) return false;
    const int piece = squares[testMove.from];
    if (piece == 0) return false;
    const bool white = piece > 0;

    if (testMove.kind == ktMoveKind::Castling) {
        const int passedOver = (testMove.from + testMove.to) / 2;
        if (_isAttacked(testMove.from, !white) || _isAttacked(passedOver, !white)) return false;
    }
    move(testMove);
    const int king = _kingSquare(white);
    const bool legal = king < 0 || !_isAttacked(king, !white);
    revert();
    return legal;
}

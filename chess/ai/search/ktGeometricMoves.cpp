#include "chess/ai/search/ktGeometricMoves.h"

#include <algorithm>
#include <cstdlib>

#include "chess/ai/search/ktEvalTerms.h"
#include "chess/ai/values/ktValueModifiers.h"

namespace {

using V = ktValueModifiers;
using Bits = std::uint64_t;

constexpr Bits Bit(int square) {
    return Bits{1} << square;
}

// The eight line directions as (row, column) steps, straight ones first; rows grow towards
// White's side of the board (square 0 is a8).
constexpr int kLines[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

// Precomputed geometry: knight and king neighbourhoods, the squares from which a pawn of each
// colour takes on a square, every line from every square outwards, and which line joins two.
struct Geometry {
    Bits knight[64]{}, king[64]{}, pawnFrom[2][64]{}, line[8][64]{}, lines[64]{};
    std::int8_t direction[64][64]{};  // the line from the first square through the second, or -1
    constexpr Geometry() {
        constexpr int jumps[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2},
                                     {1, -2},  {1, 2},  {2, -1},  {2, 1}};
        for (int a = 0; a < 64; ++a) {
            for (int b = 0; b < 64; ++b) direction[a][b] = -1;
        }
        for (int sq = 0; sq < 64; ++sq) {
            const int row = sq / 8, col = sq % 8;
            auto at = [](int r, int c) {
                return r >= 0 && r < 8 && c >= 0 && c < 8 ? Bit(r * 8 + c) : Bits{0};
            };
            for (const auto& j : jumps) knight[sq] |= at(row + j[0], col + j[1]);
            for (int d = 0; d < 8; ++d) {
                king[sq] |= at(row + kLines[d][0], col + kLines[d][1]);
                for (int r = row + kLines[d][0], c = col + kLines[d][1];
                     r >= 0 && r < 8 && c >= 0 && c < 8; r += kLines[d][0], c += kLines[d][1]) {
                    line[d][sq] |= Bit(r * 8 + c);
                    direction[sq][r * 8 + c] = static_cast<std::int8_t>(d);
                }
                lines[sq] |= line[d][sq];
            }
            // White pawns take towards row 0, so a white taker stands one row further from it.
            pawnFrom[1][sq] = at(row + 1, col - 1) | at(row + 1, col + 1);
            pawnFrom[0][sq] = at(row - 1, col - 1) | at(row - 1, col + 1);
        }
    }
};
constexpr Geometry kGeo;

bool TowardsLower(int d) {
    return kLines[d][0] < 0 || (kLines[d][0] == 0 && kLines[d][1] < 0);
}

// The nearest occupied square along line d from `from`, or -1.
int Nearest(int from, int d, Bits occupied) {
    const Bits blockers = kGeo.line[d][from] & occupied;
    if (!blockers) return -1;
    return TowardsLower(d) ? 63 - __builtin_clzll(blockers) : __builtin_ctzll(blockers);
}

// The squares a slider reaches along lines first..first+3, up to and with the first piece.
Bits SliderReach(int from, int first, Bits occupied) {
    Bits reach = 0;
    for (int d = first; d < first + 4; ++d) {
        const int nearest = Nearest(from, d, occupied);
        reach |= nearest < 0 ? kGeo.line[d][from] : kGeo.line[d][from] ^ kGeo.line[d][nearest];
    }
    return reach;
}

// One side's pieces; queens are in both line sets.
struct Side {
    Bits pawns = 0, knights = 0, diagonal = 0, straight = 0, king = 0, all = 0;
};

// Whether a piece of `side` bears on square t (its pawns only when withPawns).
bool Attacked(int t, const Side& side, bool white, Bits occupied, bool withPawns = true) {
    if ((kGeo.knight[t] & side.knights) || (kGeo.king[t] & side.king) ||
        (withPawns && (kGeo.pawnFrom[white][t] & side.pawns))) {
        return true;
    }
    for (int d = 0; d < 8; ++d) {
        const Bits sliders = d < 4 ? side.straight : side.diagonal;
        if (!(kGeo.line[d][t] & sliders)) continue;  // no slider of that kind on the line at all
        const int nearest = Nearest(t, d, occupied);
        if (nearest >= 0 && (Bit(nearest) & sliders)) return true;
    }
    return false;
}

// How a king move, or a rook leaving its corner, changes the castling part against the mover:
// the rights it still has are lost.
std::int32_t RightsLost(int code, int from, const ktGeometricQuery& q) {
    const std::int32_t lost = (q.longRight ? V::Value_CastlingLongRights : 0) +
                              (q.shortRight ? V::Value_CastlingShortRights : 0);
    switch (code) {
        case 6:
        case -6:
            return lost;
        case 2:
            return from == 56 && q.longRight    ? V::Value_CastlingLongRights
                   : from == 63 && q.shortRight ? V::Value_CastlingShortRights
                                                : 0;
        case -2:
            return from == 0 && q.longRight    ? V::Value_CastlingLongRights
                   : from == 7 && q.shortRight ? V::Value_CastlingShortRights
                                               : 0;
        default:
            return 0;
    }
}

// The helpers below sit in the search's innermost loop, where a call costs more than their work.
#define KT_INLINE [[gnu::always_inline]] inline

// Both sides' pieces, gathered by piece code, from the side to move's point of view.
struct Sides {
    Side own, enemy;
    Bits occupied = 0;
    int kingSquare = -1;  // the own king's square, -1 without one
};

KT_INLINE Sides GatherSides(const ktBoard::Squares& sq, const ktGeometricQuery& query) {
    ktPieceBits made;
    const ktPieceBits& byCode = query.pieces ? *query.pieces : (made = ktMakePieceBits(sq));
    auto sideOf = [&](int s) {  // s = 1 for White, -1 for Black
        Side side;
        side.pawns = byCode[6 + s];
        side.straight = byCode[6 + 2 * s] | byCode[6 + 5 * s];
        side.knights = byCode[6 + 3 * s];
        side.diagonal = byCode[6 + 4 * s] | byCode[6 + 5 * s];
        side.king = byCode[6 + 6 * s];
        side.all = side.pawns | side.straight | side.knights | side.diagonal | side.king;
        return side;
    };
    const int sign = query.white ? 1 : -1;
    Sides sides{sideOf(sign), sideOf(-sign)};
    sides.occupied = sides.own.all | sides.enemy.all;
    sides.kingSquare = sides.own.king ? __builtin_ctzll(sides.own.king) : -1;
    return sides;
}

KT_INLINE bool InCheck(const Sides& s, bool white) {
    return s.kingSquare >= 0 && Attacked(s.kingSquare, s.enemy, !white, s.occupied);
}

// Whether no enemy slider can pin the piece on `from` to its king. A pin needs the piece between
// its king and an enemy slider of the matching kind, with no other piece of its own in between
// and nothing at all between it and the slider. (Whether enemy pieces between king and piece
// break the pin does not matter here: either way counts.) So moving a piece that passes this
// test can never leave its king attacked along a line.
KT_INLINE bool Unpinnable(const Sides& s, int from) {
    if (s.kingSquare < 0) return true;
    const int d = kGeo.direction[s.kingSquare][from];
    if (d < 0) return true;
    const Bits between = kGeo.line[d][s.kingSquare] & ~kGeo.line[d][from] & ~Bit(from);
    if (between & s.own.all) return true;
    const int beyond = Nearest(from, d, s.occupied);
    return beyond < 0 || !(Bit(beyond) & (d < 4 ? s.enemy.straight : s.enemy.diagonal));
}

// The squares the piece on `from` can move to by geometry, en-passant captures of the
// square passedOver included (passedOver is 0 or that square's bit).
KT_INLINE Bits Targets(const ktBoard::Squares& sq, const Sides& s, int from, bool white,
                       Bits passedOver) {
    const int sign = white ? 1 : -1;
    switch (std::abs(sq[from])) {
        case 1: {
            Bits targets = kGeo.pawnFrom[!white][from] & (s.enemy.all | passedOver);
            const int ahead = from - 8 * sign;
            if (ahead >= 0 && ahead < 64 && !(s.occupied & Bit(ahead))) {
                targets |= Bit(ahead);
                const int twice = ahead - 8 * sign;
                if (from / 8 == (white ? 6 : 1) && !(s.occupied & Bit(twice)))
                    targets |= Bit(twice);
            }
            return targets;
        }
        case 2:
            return SliderReach(from, 0, s.occupied) & ~s.own.all;
        case 3:
            return kGeo.knight[from] & ~s.own.all;
        case 4:
            return SliderReach(from, 4, s.occupied) & ~s.own.all;
        case 5:
            return (SliderReach(from, 0, s.occupied) | SliderReach(from, 4, s.occupied)) &
                   ~s.own.all;
        default:
            return kGeo.king[from] & ~s.own.all;
    }
}

// What the walk over the geometric moves finds out about the position.
struct WalkFacts {
    bool inCheck = false;      // the side's king is attacked
    bool surelyLegal = false;  // a sure move is legal too (known once its piece was reached)
};

// Calls each(move, gain, sure) for every geometric move of the side (castling with gain 0), until
// a call returns false.
template <class Each>
WalkFacts ForEachGeometricMove(const ktBoard::Squares& sq, const ktGeometricQuery& query,
                               Each&& each) {
    const bool white = query.white;
    const int sign = white ? 1 : -1;

    // 1. Both sides' pieces (unless the caller keeps them), and check.
    const Sides sides = GatherSides(sq, query);
    const Side& own = sides.own;
    const Side& enemy = sides.enemy;
    const Bits occupied = sides.occupied;
    WalkFacts facts;
    const bool inCheck = facts.inCheck = InCheck(sides, white);

    // 2. Every geometric move, scored.
    // A pawn of the other side that just stepped twice can be taken on the square it passed.
    const std::uint8_t victim = query.enPassantVictim;
    const Bits passedOver =
        victim < 64 && sq[victim] == -sign ? Bit(white ? victim - 8 : victim + 8) : 0;
    for (Bits pieces = own.all; pieces; pieces &= pieces - 1) {
        const int from = __builtin_ctzll(pieces);
        const int code = sq[from];
        const int kind = std::abs(code);
        Bits targets = Targets(sq, sides, from, white, passedOver);
        const bool pieceSure = !inCheck && kind != 6 && Unpinnable(sides, from);
        // Such a piece's moves are legal as well, en-passant captures aside (ktMayBeStalemated).
        facts.surelyLegal |= pieceSure && (targets & ~passedOver) != 0;
        const std::int32_t leaving = sign * ktPieceTerm(code, from) + RightsLost(code, from, query);
        // A pawn arriving on the last rank becomes a queen.
        const Bits lastRank = kind == 1 ? (white ? Bits{0xFF} : Bits{0xFF} << 56) : 0;
        for (; targets; targets &= targets - 1) {
            const int to = __builtin_ctzll(targets);
            ktPlainMove m;
            m.from = static_cast<std::uint8_t>(from);
            m.to = static_cast<std::uint8_t>(to);
            const int arriving = Bit(to) & lastRank ? 5 * sign : code;
            std::int32_t gain =
                sign * (ktPieceTerm(arriving, to) - ktPieceTerm(sq[to], to)) - leaving;
            if (kind == 1 && (Bit(to) & passedOver)) {
                m.kind = ktMoveKind::EnPassant;
                m.attackingSquare = query.enPassantVictim;
                gain -= sign * ktPieceTerm(sq[query.enPassantVictim], query.enPassantVictim);
            }
            // Ordering weight as the generator gives it in spirit: captures first, then gains.
            m.positionalVal = static_cast<std::int8_t>(
                sq[to] != 0 || m.kind == ktMoveKind::EnPassant ? 127 : std::clamp(gain, -100, 100));
            bool isSure = pieceSure;
            if (kind == 6) {
                // The generator drops exactly the king moves onto empty squares that an enemy
                // piece other than a pawn can move to, check or not; the rest it lists unless in
                // check, where only its answers to the check remain.
                if (sq[to] == 0 && Attacked(to, enemy, !white, occupied, false)) continue;
                isSure = !inCheck;
            }
            if (!each(m, gain, isSure)) return facts;
        }
    }

    // 3. Castling: rights, the rook on its corner and the squares between empty, as the
    // generator asks; it is listed unless the side is in check or an enemy move (pawn steps
    // included) reaches the squares the king passes or lands on.
    const int back = white ? 56 : 0;
    const int rook = white ? 2 : -2;
    const int enemyPawnStep = white ? 8 : -8;  // enemy pawns step towards this side's back rank
    auto reached = [&](int square) {
        const int pawnFrom = square - enemyPawnStep;
        return Attacked(square, enemy, !white, occupied, false) ||
               (pawnFrom >= 0 && pawnFrom < 64 && (enemy.pawns & Bit(pawnFrom)));
    };
    auto addCastling = [&](int to, int rookFrom, int rookTo, int passed) {
        ktPlainMove m{.from = static_cast<std::uint8_t>(back + 4),
                      .to = static_cast<std::uint8_t>(to),
                      .positionalVal = 30,
                      .kind = ktMoveKind::Castling,
                      .secondFrom = static_cast<std::uint8_t>(rookFrom),
                      .secondTo = static_cast<std::uint8_t>(rookTo)};
        if (inCheck || reached(to) || reached(passed)) return;
        each(m, 0, true);
    };
    // The king's square is not looked at: the generator does not look either.
    if (query.longAllowed && sq[back] == rook &&
        !(occupied & (Bit(back + 1) | Bit(back + 2) | Bit(back + 3)))) {
        addCastling(back + 2, back, back + 3, back + 3);
    }
    if (query.shortAllowed && sq[back + 7] == rook &&
        !(occupied & (Bit(back + 5) | Bit(back + 6)))) {
        addCastling(back + 6, back + 7, back + 5, back + 5);
    }
    return facts;
}

}  // namespace

ktPieceBits ktMakePieceBits(const ktBoard::Squares& squares) {
    ktPieceBits bits{};
    for (int i = 0; i < 64; ++i) {
        const unsigned slot = static_cast<unsigned>(squares[i] + 6);
        if (slot < 13) bits[slot] |= Bit(i);
    }
    return bits;
}

void ktFindGeometricMoves(const ktBoard::Squares& squares, const ktGeometricQuery& query,
                          ktGeometricMoves& out) {
    out.moves.clear();
    out.sureCount = 0;
    const WalkFacts facts = ForEachGeometricMove(
        squares, query, [&](const ktPlainMove& m, std::int32_t gain, bool sure) {
            out.gain[out.moves.size()] = gain;
            out.sure[out.moves.size()] = sure;
            out.sureCount += sure;
            out.moves.push_back(m);
            return true;
        });
    out.inCheck = facts.inCheck;
    out.surelyLegal = facts.surelyLegal;
}

void ktSummariseGeometricMoves(const ktBoard::Squares& squares, const ktGeometricQuery& query,
                               std::int64_t enough, ktGeometricSummary& out) {
    // Summed up in locals: the squares' bytes may alias out, which would make every move store
    // and load its fields again.
    ktGeometricSummary summary;
    const WalkFacts facts = ForEachGeometricMove(
        squares, query, [&](const ktPlainMove& m, std::int32_t gain, bool sure) {
            if (m.kind == ktMoveKind::Castling) {
                summary.castlings[summary.castlingCount++] = m;
                return true;
            }
            summary.best = std::max(summary.best, gain);
            summary.worst = std::min(summary.worst, gain);
            if (sure) summary.sure = std::max(summary.sure, gain);
            summary.enough = sure && gain > enough;
            return !summary.enough;
        });
    summary.inCheck = facts.inCheck;
    summary.surelyLegal = facts.surelyLegal;
    out = summary;
}

bool ktMayBeStalemated(const ktBoard::Squares& squares, const ktGeometricQuery& query) {
    const Sides sides = GatherSides(squares, query);
    if (sides.kingSquare < 0) return false;
    // A piece other than the king that cannot be pinned and has a move other than en passant
    // rules the stalemate out without a look at check. In check the side is not stalemated
    // anyway; out of check the generator lists that move (no pin or check filters it) and the
    // move is legal: leaving its square uncovers no line onto the king, its arrival only blocks,
    // and its capture only removes an attacker. (An en-passant capture also takes a pawn off
    // another square, which can uncover the king; it is left to the plain test.)
    const Bits others = sides.own.all & ~sides.own.king;
    for (Bits pieces = others; pieces; pieces &= pieces - 1) {
        const int from = __builtin_ctzll(pieces);
        if (Targets(squares, sides, from, query.white, 0) && Unpinnable(sides, from)) return false;
    }
    if (InCheck(sides, query.white)) return false;
    // Out of check, a king step onto a square that no enemy piece would attack once the king
    // has left its own is listed (the generator drops only steps that enemy pieces reach with
    // the king still in place, a subset) and legal. Castling is left to the plain test.
    const Bits without = sides.occupied & ~sides.own.king;
    for (Bits to = kGeo.king[sides.kingSquare] & ~sides.own.all; to; to &= to - 1) {
        if (!Attacked(__builtin_ctzll(to), sides.enemy, !query.white, without)) return false;
    }
    return true;
}

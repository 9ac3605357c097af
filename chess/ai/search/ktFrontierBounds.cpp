#include "chess/ai/search/ktFrontierBounds.h"

#include <cstdlib>

#include "chess/ai/search/ktEvalTerms.h"
#include "chess/ai/values/ktValueModifiers.h"

namespace {

using V = ktValueModifiers;

constexpr std::int32_t kPromotionGain = V::Value_Queen - V::Value_Pawn;
// Castling in the side's favour: the castled bonus and the rook's best square change.
constexpr std::int32_t kCastlingGain = V::Value_Castle + 18;
// Castling or a king or rook move against the side: both rights, and the castled bonus handed to
// the other side when the board's turn is not the side's.
constexpr std::int32_t kRightsLoss = V::Value_CastlingLongRights + V::Value_CastlingShortRights;

// For pawns, rooks, knights and bishops: how far the piece's square value can rise or fall.
struct SquareRange {
    std::int8_t up[5][64];
    std::int8_t down[5][64];
    constexpr SquareRange() : up{}, down{} {
        const V::Table* tables[5] = {nullptr, &V::Positions_Pawn, &V::Positions_Rook, &V::Positions_Knight,
                                     &V::Positions_Bishop};
        for (int kind = 1; kind <= 4; ++kind) {
            int high = -128, low = 127;
            for (int v : *tables[kind]) {
                high = v > high ? v : high;
                low = v < low ? v : low;
            }
            for (int sq = 0; sq < 64; ++sq) {
                up[kind][sq] = static_cast<std::int8_t>(high - (*tables[kind])[sq]);
                down[kind][sq] = static_cast<std::int8_t>((*tables[kind])[sq] - low);
            }
        }
    }
};
constexpr SquareRange kRange;

bool Mine(int code, bool white) { return white ? code > 0 : code < 0; }

using Bits = std::uint64_t;
constexpr Bits Bit(int square) { return Bits{1} << square; }

// The eight line directions as (row, column) steps; rows grow towards White's side.
constexpr int kLines[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

// Precomputed geometry: knight and king neighbourhoods, the squares from which a pawn of each
// colour bears on a square, and every line from every square outwards.
struct Geometry {
    Bits knight[64]{}, king[64]{}, pawnFrom[2][64]{}, line[8][64]{}, lines[64]{};
    constexpr Geometry() {
        constexpr int jumps[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
        for (int sq = 0; sq < 64; ++sq) {
            const int row = sq / 8, col = sq % 8;
            auto at = [](int r, int c) { return r >= 0 && r < 8 && c >= 0 && c < 8 ? Bit(r * 8 + c) : Bits{0}; };
            for (const auto& j : jumps) knight[sq] |= at(row + j[0], col + j[1]);
            for (int d = 0; d < 8; ++d) {
                king[sq] |= at(row + kLines[d][0], col + kLines[d][1]);
                for (int r = row + kLines[d][0], c = col + kLines[d][1]; r >= 0 && r < 8 && c >= 0 && c < 8;
                     r += kLines[d][0], c += kLines[d][1]) {
                    line[d][sq] |= Bit(r * 8 + c);
                }
                lines[sq] |= line[d][sq];
            }
            // White pawns take towards row 0, so they stand one row further from it.
            pawnFrom[1][sq] = at(row + 1, col - 1) | at(row + 1, col + 1);
            pawnFrom[0][sq] = at(row - 1, col - 1) | at(row - 1, col + 1);
        }
    }
};
constexpr Geometry kGeo;

// One side's pieces by kind.
struct Side {
    Bits pawns = 0, knights = 0, diagonal = 0, straight = 0, king = 0;  // queens are in both lines
};

// The pieces of `side` (white or not) that bear on square t, given every occupied square.
Bits AttackersOf(int t, const Side& side, bool white, Bits occupied) {
    Bits found = (kGeo.knight[t] & side.knights) | (kGeo.king[t] & side.king) | (kGeo.pawnFrom[white][t] & side.pawns);
    for (int d = 0; d < 8; ++d) {
        const Bits blockers = kGeo.line[d][t] & occupied;
        if (!blockers) continue;
        // The nearest blocker: lower indices lie up the board (row step -1, or -1 along a row).
        const bool towardsLower = kLines[d][0] < 0 || (kLines[d][0] == 0 && kLines[d][1] < 0);
        const int nearest = towardsLower ? 63 - __builtin_clzll(blockers) : __builtin_ctzll(blockers);
        found |= Bit(nearest) & (d < 4 ? side.straight : side.diagonal);
    }
    return found;
}

}  // namespace

ktFrontierBounds ktBoundFrontier(const ktBoard::Squares& sq, const ktFrontierQuery& query) {
    const bool white = query.white;
    // 1. Both sides' pieces, the side's square value ranges, and the enemy pieces, most
    // valuable first (insertion sort of at most 16).
    struct Victim {
        std::int32_t gain;
        int square;
    };
    Victim victims[64];
    int count = 0;
    bool promotion = false;
    int up = 0, down = 0;
    Side own, enemy;
    Bits occupied = 0;
    for (int i = 0; i < 64; ++i) {
        const int code = sq[i];
        if (code == 0) continue;
        occupied |= Bit(i);
        const int kind = std::abs(code);
        Side& side = Mine(code, white) ? own : enemy;
        switch (kind) {
            case 1: side.pawns |= Bit(i); break;
            case 2: side.straight |= Bit(i); break;
            case 3: side.knights |= Bit(i); break;
            case 4: side.diagonal |= Bit(i); break;
            case 5: side.straight |= Bit(i), side.diagonal |= Bit(i); break;
            case 6: side.king |= Bit(i); break;
            default: break;
        }
        if (Mine(code, white)) {
            if (kind <= 4) {
                up = std::max<int>(up, kRange.up[kind][i]);
                down = std::max<int>(down, kRange.down[kind][i]);
            }
            if (code == (white ? 1 : -1) && i / 8 == (white ? 1 : 6)) promotion = true;
            continue;
        }
        const Victim v{white ? -ktPieceTerm(code, i) : ktPieceTerm(code, i), i};
        int at = count++;
        for (; at > 0 && victims[at - 1].gain < v.gain; --at) victims[at] = victims[at - 1];
        victims[at] = v;
    }

    ktFrontierBounds bounds;
    bounds.maxLoss = down;
    std::int32_t fixedGain = up + (promotion ? kPromotionGain : 0);
    if (query.hasCastlingRight) {
        bounds.maxLoss += kRightsLoss + (query.boardTurnWhite != white ? V::Value_Castle : 0);
        fixedGain += kCastlingGain;
    }
    // A loss this small already puts the position beyond the window's far side.
    if (bounds.maxLoss < -query.sureMustGain) return bounds;

    // 2. Which of the side's pieces could be sure to be listed: none while in check (only answers
    // to it are kept), never the king, never a piece on a line with its own king (pins).
    Bits sureFrom = 0;
    if (own.king) {
        const int kingSquare = __builtin_ctzll(own.king);
        if (!AttackersOf(kingSquare, enemy, !white, occupied)) {
            sureFrom = (own.pawns | own.knights | own.diagonal | own.straight) & ~kGeo.lines[kingSquare];
        }
    } else {
        sureFrom = own.pawns | own.knights | own.diagonal | own.straight;
    }

    // 3. The most valuable piece anything bears on, and the most valuable one surely taken.
    std::int32_t bestVictim = -1;
    for (int i = 0; i < count; ++i) {
        const bool wantBound = bestVictim < 0;
        const bool wantSure = victims[i].gain + fixedGain > query.sureMustGain;
        if (!wantBound && !wantSure) break;
        const Bits attackers = AttackersOf(victims[i].square, own, white, occupied);
        if (!attackers) continue;
        if (wantBound) {
            bestVictim = victims[i].gain;
            if (bestVictim + fixedGain >= query.boundMustStayBelow && !wantSure) break;
        }
        if (wantSure && (attackers & sureFrom)) {
            bounds.hasSureCapture = true;
            bounds.sureCapture = ktPlainMove{};
            bounds.sureCapture.from = static_cast<std::uint8_t>(__builtin_ctzll(attackers & sureFrom));
            bounds.sureCapture.to = static_cast<std::uint8_t>(victims[i].square);
            bounds.sureCapture.positionalVal = std::abs(victims[i].gain) >= V::Value_King ? V::AlphaBeta_Weight_Check
                                                                                           : V::AlphaBeta_Weight_Capture;
            break;
        }
    }
    if (bestVictim < 0) bestVictim = 0;

    // A pawn that just stepped twice may be taken in passing by a pawn beside it.
    const std::uint8_t passed = query.enPassantVictim;
    if (passed < 64 && bestVictim < V::Value_Pawn + 30) {
        const Bits beside = ((Bit(passed) << 1) & ~Bits{0x0101010101010101}) | ((Bit(passed) >> 1) & ~Bits{0x8080808080808080});
        if (beside & own.pawns) {
            bestVictim = std::max(bestVictim, white ? -ktPieceTerm(sq[passed], passed) : ktPieceTerm(sq[passed], passed));
        }
    }
    bounds.gainBound = bestVictim + fixedGain;
    return bounds;
}

/*
 * Counts the leaves below a chess position by brute force, as a yardstick for the rules' own
 * perft. A FEN is read once into a framed board; the counter then generates moves, plays each on a
 * copy, drops it when the mover's king is attacked, and recurses with one ply less. The copy
 * carries the side to move, the castling rights and the en passant square, so nothing has to be
 * undone and branches share only the running total. The same attack test serves king safety and
 * castling.
 */
#include "reference_move_counter.hpp"

#include <array>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace reference {
namespace {

// Mailbox 10x12: index 21 = a8 ... 98 = h1; Off marks the frame.
constexpr int Off = 99;
// The numeric order matters: readFen adds one to a letter's place in "pnbrqk" to get these values,
// so n, at place 1, becomes N = 2.
enum : int { Empty = 0, P = 1, N, B, R, Q, K };

struct Pos {
    std::array<int, 120> sq{};  // +kind white, -kind black, Off outside
    bool white = true;
    bool castle[4] = {};  // K Q k q
    int ep = 0;           // mailbox square a pawn may capture onto, 0 for none
};

// The frame is two rows deep above and below and one column wide at each side, so a knight's
// longest step from a corner stays in the array: 21 - 21 = 0 and 98 + 21 = 119. For example, e1 is
// file 4 in row 7: 21 + 70 + 4 = 95.
int mailbox(int file, int rankFromTop) {
    return 21 + rankFromTop * 10 + file;
}

// Takes only the first four fields; the move clocks have no part in the count.
Pos readFen(const std::string& fen) {
    Pos p;
    p.sq.fill(Off);
    for (int r = 0; r < 8; ++r)
        for (int f = 0; f < 8; ++f) p.sq[mailbox(f, r)] = Empty;
    std::istringstream in(fen);
    std::string placement, side, castling, ep;
    in >> placement >> side >> castling >> ep;
    int r = 0, f = 0;
    for (char c : placement) {
        if (c == '/') {
            ++r;
            f = 0;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            f += c - '0';
            continue;
        }
        const std::string kinds = "pnbrqk";
        const int kind = static_cast<int>(kinds.find(static_cast<char>(std::tolower(c)))) + 1;
        p.sq[mailbox(f++, r)] = std::isupper(static_cast<unsigned char>(c)) ? kind : -kind;
    }
    p.white = side == "w";
    for (char c : castling) {
        const std::string letters = "KQkq";
        if (auto i = letters.find(c); i != std::string::npos) p.castle[i] = true;
    }
    // For e3 this gives file 4 and row '8' - '3' = 5, so index 75.
    if (ep != "-") p.ep = mailbox(ep[0] - 'a', '8' - ep[1]);
    return p;
}

constexpr int kKnight[8] = {-21, -19, -12, -8, 8, 12, 19, 21};
constexpr int kKing[8] = {-11, -10, -9, -1, 1, 9, 10, 11};
constexpr int kDiagonal[4] = {-11, -9, 9, 11};
constexpr int kStraight[4] = {-10, -1, 1, 10};

// Looks outwards from s for a piece of the given side that could step back onto it. The slides
// need no bounds check: Off is not Empty, so the frame ends them, and it equals no signed kind, so
// it never counts as an attacker.
bool attacked(const Pos& p, int s, bool byWhite) {
    const int sign = byWhite ? 1 : -1;
    // A white pawn attacks upwards (towards smaller indices), so it stands below the square.
    const int pawnFrom = byWhite ? 10 : -10;
    if (p.sq[s + pawnFrom - 1] == sign * P || p.sq[s + pawnFrom + 1] == sign * P) return true;
    for (int d : kKnight)
        if (p.sq[s + d] == sign * N) return true;
    for (int d : kKing)
        if (p.sq[s + d] == sign * K) return true;
    for (int d : kDiagonal) {
        int t = s + d;
        while (p.sq[t] == Empty) t += d;
        if (p.sq[t] == sign * B || p.sq[t] == sign * Q) return true;
    }
    for (int d : kStraight) {
        int t = s + d;
        while (p.sq[t] == Empty) t += d;
        if (p.sq[t] == sign * R || p.sq[t] == sign * Q) return true;
    }
    return false;
}

struct Counter {
    bool underPromotions;

    std::uint64_t run(const Pos& p, int depth) {
        if (depth == 0) return 1;
        std::uint64_t nodes = 0;
        const int sign = p.white ? 1 : -1;
        // Tries a move; counts it when the mover's king is safe afterwards.
        auto play = [&](int from, int to, int weight, auto&& change) {
            Pos q = p;
            q.sq[to] = q.sq[from];
            q.sq[from] = Empty;
            q.ep = 0;
            // Runs after ep is cleared, because a double step sets it again, and before the king
            // test, so that a pawn taken en passant or a castled rook is already off its old
            // square when lines to the king are examined.
            change(q);
            int king = 0;
            for (int s = 21; s <= 98; ++s)
                if (q.sq[s] == sign * K) king = s;
            if (attacked(q, king, !p.white)) return;
            // Rights go with a king or rook leaving home, or a rook captured at home.
            for (int s : {from, to}) {
                if (s == 98 || s == 95) q.castle[0] = false;
                if (s == 91 || s == 95) q.castle[1] = false;
                if (s == 28 || s == 25) q.castle[2] = false;
                if (s == 21 || s == 25) q.castle[3] = false;
            }
            q.white = !p.white;
            // At the last ply a promotion of weight 4 simply adds 4. Higher up, this runs the
            // queen's subtree alone and the other three are added below.
            nodes += depth == 1 ? static_cast<std::uint64_t>(weight) : run(q, depth - 1);
            if (depth > 1 && weight > 1) {
                // The under-promotions: the same move with a rook, bishop or knight.
                for (int kind : {R, B, N}) {
                    // The king test is not repeated, since the new piece blocks the same lines
                    // whatever its kind.
                    Pos u = q;
                    u.sq[to] = sign * kind;
                    nodes += run(u, depth - 1);
                }
            }
        };
        auto nothing = [](Pos&) {};
        for (int from = 21; from <= 98; ++from) {
            const int piece = p.sq[from];
            if (piece == Off || piece * sign <= 0) continue;
            const int kind = std::abs(piece);
            if (kind == P) {
                const int fwd = p.white ? -10 : 10;
                // Two steps ahead lies in the frame only when the next step promotes: a white pawn
                // on a7 (31) looks at 31 - 20 = 11.
                const bool lastRank = p.sq[from + 2 * fwd] == Off;
                const int weight = lastRank && underPromotions ? 4 : 1;
                auto promote = [&](Pos& q) {
                    if (lastRank) q.sq[from + fwd] = sign * Q;
                };
                if (p.sq[from + fwd] == Empty) {
                    play(from, from + fwd, weight, promote);
                    const bool startRow =
                        p.white ? (from >= 81 && from <= 88) : (from >= 31 && from <= 38);
                    if (startRow && p.sq[from + 2 * fwd] == Empty) {
                        // The square passed over becomes the target, whether or not an enemy pawn
                        // can reach it: e2 (85) to e4 (65) leaves 75, which is e3.
                        play(from, from + 2 * fwd, 1, [&](Pos& q) { q.ep = from + fwd; });
                    }
                }
                for (int side : {-1, 1}) {
                    const int to = from + fwd + side;
                    const int target = p.sq[to];
                    // Off needs its own test when Black moves: 99 * -1 is negative and would pass
                    // for a capture.
                    if (target != Off && target * sign < 0) {
                        play(from, to, weight, [&](Pos& q) {
                            if (lastRank) q.sq[to] = sign * Q;
                        });
                    } else if (to == p.ep && target == Empty) {
                        // The captured pawn is not on the target square but one step behind it:
                        // White taking on d6 (44) clears d5 (54).
                        play(from, to, 1, [&](Pos& q) { q.sq[to - fwd] = Empty; });
                    }
                }
                continue;
            }
            auto steps = [&](const int* dirs, int count, bool slide) {
                for (int i = 0; i < count; ++i) {
                    // An own piece ends the walk before its square; an enemy piece is captured
                    // first and ends it afterwards.
                    for (int to = from + dirs[i]; p.sq[to] != Off && p.sq[to] * sign <= 0;
                         to += dirs[i]) {
                        play(from, to, 1, nothing);
                        if (!slide || p.sq[to] != Empty) break;
                    }
                }
            };
            if (kind == N) steps(kKnight, 8, false);
            if (kind == K) steps(kKing, 8, false);
            if (kind == B || kind == Q) steps(kDiagonal, 4, true);
            if (kind == R || kind == Q) steps(kStraight, 4, true);
            if (kind == K) {
                const int home = p.white ? 95 : 25;
                const int rights = p.white ? 0 : 2;
                const bool safe = from == home && !attacked(p, home, !p.white);
                // The start square and the square crossed are tested here; the destination is left
                // to play, which tests the king where it lands.
                if (safe && p.castle[rights] && p.sq[home + 1] == Empty &&
                    p.sq[home + 2] == Empty && p.sq[home + 3] == sign * R &&
                    !attacked(p, home + 1, !p.white)) {
                    play(home, home + 2, 1, [&](Pos& q) {
                        q.sq[home + 1] = sign * R;
                        q.sq[home + 3] = Empty;
                    });
                }
                // The square beside the rook must be empty but may be attacked, because the king
                // does not cross it.
                if (safe && p.castle[rights + 1] && p.sq[home - 1] == Empty &&
                    p.sq[home - 2] == Empty && p.sq[home - 3] == Empty &&
                    p.sq[home - 4] == sign * R && !attacked(p, home - 1, !p.white)) {
                    play(home, home - 2, 1, [&](Pos& q) {
                        q.sq[home - 1] = sign * R;
                        q.sq[home - 4] = Empty;
                    });
                }
            }
        }
        return nodes;
    }
};

}  // namespace

std::uint64_t perft(const std::string& fen, int depth, bool underPromotions) {
    return Counter{underPromotions}.run(readFen(fen), depth);
}

}  // namespace reference

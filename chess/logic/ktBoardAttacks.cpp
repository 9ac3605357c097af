// The plain attack test behind check detection and the strict legality check.
#include "chess/logic/ktBoard.h"

bool ktBoard::_isAttacked(int square, bool byWhite) const {
    const int sign = byWhite ? 1 : -1;
    auto holds = [&](int s, int kind) { return squares[s] == sign * kind; };

    // Pawns: a white pawn attacks square from where a black pawn on square would capture, and
    // the other way round, so the opposite colour's capture squares are the attackers' squares.
    const ktMoveSet& pawnSet = _findMoveSetFor(byWhite ? -1 : 1, square);
    bool captures = false;
    for (int s : pawnSet.moves) {
        if (s == ktMoveSet::CaptureSplit) {
            captures = true;
        } else if (captures && holds(s, 1)) {
            return true;
        }
    }
    for (int s : _findMoveSetFor(3, square).moves) {
        if (holds(s, 3)) return true;
    }
    for (int s : _findMoveSetFor(6, square).moves) {
        if (holds(s, 6)) return true;
    }

    // Sliders: the first occupied square of each ray decides.
    auto slidingAttack = [&](const ktMoveSet& set, int kind) {
        bool rayDone = false;
        for (int s : set.moves) {
            if (s == ktMoveSet::EndOfRay) {
                rayDone = false;
            } else if (!rayDone && squares[s] != 0) {
                if (holds(s, kind) || holds(s, 5)) return true;
                rayDone = true;
            }
        }
        return false;
    };
    return slidingAttack(_findMoveSetFor(2, square), 2) ||
           slidingAttack(_findMoveSetFor(4, square), 4);
}

int ktBoard::_kingSquare(bool white) const {
    const int king = white ? 6 : -6;
    for (int i = 0; i < 64; ++i) {
        if (squares[i] == king) return i;
    }
    return -1;
}

bool ktBoard::isChecked(bool asWhite) const {
    const int king = _kingSquare(asWhite);
    return king >= 0 && _isAttacked(king, !asWhite);
}

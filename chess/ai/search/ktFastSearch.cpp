#include "chess/ai/search/ktFastSearch.h"

#include <cstdlib>

#include "chess/ai/search/ktEvalTerms.h"

namespace {

// Ordering bands; within a band the larger score goes first.
constexpr std::int32_t kKingCapture = 1 << 30;
constexpr std::int32_t kCapture = 1 << 26;
constexpr std::int32_t kPromotion = 1 << 25;
constexpr std::int32_t kFirstKiller = 1 << 24;
constexpr std::int32_t kSecondKiller = kFirstKiller - 1;
constexpr std::int32_t kHistoryCap = kSecondKiller - 256;

// Victim values for ordering captures (pawn, rook, knight, bishop, queen by piece kind).
constexpr std::int32_t kVictim[7] = {0, 1, 5, 3, 3, 9, 0};

bool isCapture(const ktBoard::Squares& squares, const ktPlainMove& m) {
    return m.kind == ktMoveKind::EnPassant || (!m.isPass() && squares[m.to] != 0);
}

}  // namespace

ktFastSearch::ktFastSearch(const ktBoard& board, const std::atomic<bool>& stop) : _board(board), _stop(stop) {}

std::int32_t ktFastSearch::searchRootMove(const ktPlainMove& node, int depth, bool maximizing) {
    if (static_cast<int>(_buffers.size()) < depth + 1) {
        _buffers.resize(depth + 1);
        _killers.resize(depth + 1);
    }
    _board.move(node);
    ++_nodes;
    std::int32_t value;
    if (depth == 0) {
        value = _board.Evaluate();
    } else {
        _castling = ktCastlingTerm(_board);
        _pieces = _board.Evaluate() - _castling;
        value = _alfaBeta(depth, INT32_MIN, INT32_MAX, maximizing, 0);
    }
    _board.revert();
    return value;
}

// The position after the parent's move is on the board; depth >= 1 plies remain.
std::int32_t ktFastSearch::_alfaBeta(int depth, std::int32_t alpha, std::int32_t beta, bool maximizing, int ply) {
    if (_stop.load(std::memory_order_relaxed)) return 0;
    ktMoveBuffer& moves = _buffers[ply];
    _board.findLegalMoves(maximizing, moves);
    if (depth == 1) return _scoreLeaves(moves, alpha, beta, maximizing);

    std::int32_t scores[ktMoveBuffer::Capacity];
    _orderScores(moves, ply, scores);
    const std::size_t count = moves.size();
    std::int32_t best = maximizing ? INT32_MIN : INT32_MAX;
    for (std::size_t i = 0; i < count; ++i) {
        // Selection sort as we go: a cut-off usually comes early and leaves the rest unsorted.
        std::size_t pick = i;
        for (std::size_t j = i + 1; j < count; ++j) {
            if (scores[j] > scores[pick]) pick = j;
        }
        std::swap(moves[i], moves[pick]);
        std::swap(scores[i], scores[pick]);
        const ktPlainMove m = moves[i];

        const std::int32_t pieces = _pieces;
        const std::int32_t castling = _castling;
        _make(m);
        ++_nodes;
        const std::int32_t v = _alfaBeta(depth - 1, alpha, beta, !maximizing, ply + 1);
        _unmake(pieces, castling);

        if (maximizing) {
            if (v > best) best = v;
            if (best > alpha) alpha = best;
        } else {
            if (v < best) best = v;
            if (best < beta) beta = best;
        }
        if (alpha > beta) {
            _rememberCutoff(m, depth, ply);
            break;
        }
    }
    return best;
}

// The last ply: every child is a leaf, scored as the running score plus the move's change.
std::int32_t ktFastSearch::_scoreLeaves(const ktMoveBuffer& moves, std::int32_t alpha, std::int32_t beta, bool maximizing) {
    std::int32_t best = maximizing ? INT32_MIN : INT32_MAX;
    for (const ktPlainMove& m : moves) {
        ++_nodes;
        const std::int32_t v = _leafValue(m);
        if (maximizing ? v > best : v < best) best = v;
        // Past the window the exact maximum no longer matters; any bound beyond it will do.
        if (maximizing ? best > beta : best < alpha) break;
    }
    return best;
}

std::int32_t ktFastSearch::_leafValue(const ktPlainMove& m) {
    const std::int32_t pieces = _pieces + ktPieceDelta(_board.squares, m);
    if (!ktTouchesCastling(_board.squares, m)) return pieces + _castling;
    _board.move(m);
    const std::int32_t castling = ktCastlingTerm(_board);
    _board.revert();
    return pieces + castling;
}

void ktFastSearch::_orderScores(const ktMoveBuffer& moves, int ply, std::int32_t* scores) const {
    const ktBoard::Squares& squares = _board.squares;
    const Killers& killers = _killers[ply];
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const ktPlainMove& m = moves[i];
        std::int32_t score;
        if (m.isPass()) {
            score = 0;
        } else if (isCapture(squares, m)) {
            const int victim = m.kind == ktMoveKind::EnPassant ? 1 : std::abs(squares[m.to]);
            score = victim == 6 ? kKingCapture : kCapture + kVictim[victim] * 16 - kVictim[std::abs(squares[m.from])];
        } else if ((m.to <= 7 && squares[m.from] == 1) || (m.to >= 56 && squares[m.from] == -1)) {
            score = kPromotion;
        } else if (m.sameMove(killers.first)) {
            score = kFirstKiller;
        } else if (m.sameMove(killers.second)) {
            score = kSecondKiller;
        } else {
            score = _history[m.from][m.to] + m.positionalVal + 128;
        }
        scores[i] = score;
    }
}

void ktFastSearch::_make(const ktPlainMove& m) {
    const bool touchesCastling = ktTouchesCastling(_board.squares, m);
    _pieces += ktPieceDelta(_board.squares, m);
    _board.move(m);
    if (touchesCastling) _castling = ktCastlingTerm(_board);
}

void ktFastSearch::_unmake(std::int32_t pieces, std::int32_t castling) {
    _board.revert();
    _pieces = pieces;
    _castling = castling;
}

void ktFastSearch::_rememberCutoff(const ktPlainMove& m, int depth, int ply) {
    if (m.isPass() || isCapture(_board.squares, m)) return;
    Killers& killers = _killers[ply];
    if (!m.sameMove(killers.first)) {
        killers.second = killers.first;
        killers.first = m;
    }
    std::int32_t& h = _history[m.from][m.to];
    h += depth * depth;
    if (h > kHistoryCap) {
        for (auto& row : _history) {
            for (auto& entry : row) entry /= 2;
        }
    }
}

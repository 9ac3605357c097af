#include "chess/ai/search/ktFastSearch.h"

#include <algorithm>
#include <cstdlib>

#include "chess/ai/search/ktEvalTerms.h"
#include "chess/ai/search/ktGeometricMoves.h"
#include "chess/ai/search/ktStalemate.h"

namespace {

// Ordering bands; within a band the larger score goes first.
constexpr std::int32_t kTableMove = 1 << 30;
constexpr std::int32_t kKingCapture = 1 << 29;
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

// The value of a mate for the side (White when white) whose king capture comes at ply.
std::int32_t mateFor(bool white, int ply) {
    return white ? ktMateValue - ply : -(ktMateValue - ply);
}

// The table keeps a mate by its distance from the position it belongs to, not from the root,
// so that it holds wherever the position comes up again.
std::int32_t toTable(std::int32_t value, int ply) {
    return ktValueFrom(value, ply);
}

std::int32_t fromTable(std::int32_t value, int ply) {
    return ktValueFrom(value, -ply);
}

// The key of a position under the chess rules differs from the game's: their values differ.
constexpr std::uint32_t kChessRulesFlag = 1u << 20;

}  // namespace

ktFastSearch::ktFastSearch(const ktBoard& board, const std::atomic<bool>& stop, int tableBits)
    : _board(board),
      _stop(stop),
      _ownTable(std::make_unique<ktTranspositionTable>(tableBits)),
      _table(_ownTable.get()) {}

ktFastSearch::ktFastSearch(const ktBoard& board, const std::atomic<bool>& stop,
                           ktTranspositionTable& table, ktNodeBudget* budget, ktSearchRules rules)
    : _board(board), _stop(stop), _rules(rules), _table(&table), _budget(budget) {}

void ktFastSearch::flushNodes() {
    if (!_budget) return;
    _budget->add(_nodes - _counted);
    _counted = _nodes;
}

// Makes root move node on the copy, with everything the search below it needs.
void ktFastSearch::_enterRootMove(const ktPlainMove& node, int depth) {
    if (static_cast<int>(_buffers.size()) < depth + 1) {
        _buffers.resize(depth + 1);
        _geometric.resize(depth + 1);
        _killers.resize(depth + 1);
    }
    _board.move(node);
    _castling = _board.castlingScore();
    _pieces = _board.Evaluate() - _castling;
    _placement = {ktMakePieceBits(_board.squares), ktMakeSquareWords(_board.squares)};
}

std::int32_t ktFastSearch::searchRootMove(const ktPlainMove& node, int depth, bool maximizing) {
    _enterRootMove(node, depth);
    ++_nodes;
    std::int32_t value;
    if (depth > 0) {
        value = _alfaBeta(depth, INT32_MIN, INT32_MAX, maximizing, 0, node);
    } else {
        value = _rules == ktSearchRules::Chess
                    ? _chessRule(maximizing, 0).value_or(_pieces + _castling)
                    : _pieces + _castling;
    }
    _board.revert();
    return value;
}

std::optional<std::int32_t> ktFastSearch::_chessRule(bool maximizing, int ply) {
    // The side that just moved left its king to be taken.
    if (_board.isChecked(!maximizing)) return mateFor(maximizing, ply);
    // A position seen before, in the game or on this line: either side may repeat it for ever.
    if (_board.hasRepeated(2)) return 0;
    if (_board.isChecked(maximizing) && !ktHasLegalMove(_board, maximizing, _scratch))
        return mateFor(!maximizing, ply + 1);
    return std::nullopt;
}

std::vector<ktPlainMove> ktFastSearch::rootReplies(const ktPlainMove& node, bool maximizing) {
    _enterRootMove(node, 1);
    ++_nodes;
    const bool repeated = _rules == ktSearchRules::Chess && _board.hasRepeated(2);
    if (repeated || _stalemated(_query(maximizing, _enPassantAfter(node), node))) {
        _board.revert();
        return {};
    }
    ktMoveBuffer& moves = _buffers[0];
    _board.findLegalMoves(maximizing, moves);
    std::int32_t scores[ktMoveBuffer::Capacity];
    _orderScores(moves, 0, ktPassMove, scores);
    _board.revert();
    std::vector<std::size_t> order(moves.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return scores[a] > scores[b]; });
    std::vector<ktPlainMove> replies;
    replies.reserve(order.size());
    for (std::size_t i : order) replies.push_back(moves[i]);
    return replies;
}

std::int32_t ktFastSearch::searchReply(const ktPlainMove& node, const ktPlainMove& reply, int depth,
                                       bool maximizing, std::int32_t bound) {
    _enterRootMove(node, depth);
    _make(reply);
    ++_nodes;
    // The window the root move's node hands this child once its best value is bound: with the
    // strict cut-off, a child value on bound's own side stays exact.
    const std::int32_t alpha = maximizing ? bound : INT32_MIN;
    const std::int32_t beta = maximizing ? INT32_MAX : bound;
    const std::int32_t value =
        depth == 1 ? _pieces + _castling : _alfaBeta(depth - 1, alpha, beta, !maximizing, 1, reply);
    _board.revert();
    _board.revert();
    return value;
}

// The position after the parent's move `last` is on the board; depth >= 1 plies remain.
std::int32_t ktFastSearch::_alfaBeta(int depth, std::int32_t alpha, std::int32_t beta,
                                     bool maximizing, int ply, const ktPlainMove& last) {
    if (_stop.load(std::memory_order_relaxed)) return 0;
    if (_budget && _nodes - _counted >= ktNodeBudget::Batch) flushNodes();
    if (_rules == ktSearchRules::Chess) {
        if (const std::optional<std::int32_t> ruled = _chessRule(maximizing, ply)) return *ruled;
    }
    const std::uint8_t enPassant = _enPassantAfter(last);
    const ktGeometricQuery query = _query(maximizing, enPassant, last);

    // The table's slot loads while the last ply is looked at.
    ktPositionKey key = ktMakePositionKey(_placement.words, _board, maximizing, enPassant);
    if (_rules == ktSearchRules::Chess) key.flags |= kChessRulesFlag;
    _table->prefetch(key);

    // 1. On the last ply, what the geometric moves settle: the exact value (0 for a stalemate),
    // or a bound beyond the window (either is a value the window allows). A last ply that is not
    // settled is no stalemate either.
    std::int32_t value;
    if (depth == 1 && _settleLastPly(query, alpha, beta, maximizing, value)) return value;

    // 2. A position searched before: its value or bound may settle this node at once.
    ktPlainMove hint = ktPassMove;
    if (const std::optional<ktTableEntry> entry = _table->find(key)) {
        hint = entry->best;
        if (entry->depth == depth) {
            using B = ktTableEntry::Bound;
            const std::int32_t stored = fromTable(entry->value, ply);
            if (entry->bound == B::Exact || (entry->bound == B::Lower && stored > beta) ||
                (entry->bound == B::Upper && stored < alpha)) {
                return stored;
            }
        }
    }

    // 3. Above the last ply, the geometric moves (listed only now: the table often saves them).
    ktGeometricMoves& geo = _geometric[ply];
    if (depth >= 2) {
        ktFindGeometricMoves(_board.squares, query, geo);
        // 4. A stalemate is a draw, whatever lies below it.
        if (!geo.inCheck && !geo.surelyLegal && _stalemated(query)) return 0;
    }
    const std::int32_t alphaIn = alpha;
    const std::int32_t betaIn = beta;

    // 5. The children. Without check the geometric moves serve, the generator being asked only
    // when a move it might not list could decide the value; otherwise the generator's list.
    ktPlainMove bestMove = ktPassMove;
    std::int32_t best;
    if (depth >= 2 && !geo.inCheck && geo.sureCount > 0) {
        best = _searchGeometric(geo, depth, alpha, beta, maximizing, ply, hint, bestMove);
    } else {
        ktMoveBuffer& moves = _buffers[ply];
        _board.findLegalMoves(maximizing, moves);
        if (depth == 1) {
            best = _scoreLeaves(moves, alpha, beta, maximizing, bestMove);
        } else {
            best = maximizing ? INT32_MIN : INT32_MAX;
            _searchList(moves, nullptr, depth, alpha, beta, best, maximizing, ply, hint, bestMove);
        }
    }

    // 6. Remember what was found: a value below the window is an upper bound, one above it a
    // lower bound, anything inside it exact.
    if (!_stop.load(std::memory_order_relaxed)) {
        using B = ktTableEntry::Bound;
        const B bound = best < alphaIn ? B::Upper : best > betaIn ? B::Lower : B::Exact;
        _table->store(key, toTable(best, ply), depth, bound, bestMove);
    }
    return best;
}

ktGeometricQuery ktFastSearch::_query(bool maximizing, std::uint8_t enPassant,
                                      const ktPlainMove& last) const {
    ktGeometricQuery query;
    query.white = maximizing;
    query.longRight = _board.longCastlingRights(maximizing);
    query.shortRight = _board.shortCastlingRights(maximizing);
    query.longAllowed = _board.longCastlingAllowed(maximizing);
    query.shortAllowed = _board.shortCastlingAllowed(maximizing);
    query.enPassantVictim = enPassant == ktGlobal::NoSquare ? ktGlobal::NoSquare : last.to;
    query.pieces = &_placement.byCode;
    return query;
}

// The geometry settles almost every position at once; the rest get the plain test.
bool ktFastSearch::_stalemated(const ktGeometricQuery& query) {
    return ktMayBeStalemated(_board.squares, query) &&
           ktIsStalemated(_board, query.white, _scratch);
}

std::int32_t ktFastSearch::_searchGeometric(ktGeometricMoves& geo, int depth, std::int32_t alpha,
                                            std::int32_t beta, bool maximizing, int ply,
                                            const ktPlainMove& hint, ktPlainMove& bestMove) {
    // 1. The moves the generator surely lists.
    std::int32_t best = maximizing ? INT32_MIN : INT32_MAX;
    if (_searchList(geo.moves, geo.sure.data(), depth, alpha, beta, best, maximizing, ply, hint,
                    bestMove))
        return best;
    if (geo.sureCount == geo.moves.size() || _stop.load(std::memory_order_relaxed)) return best;

    // 2. The others only as far as the generator lists them, in the same alpha-beta loop.
    ktMoveBuffer& listed = _buffers[ply];
    _board.findLegalMoves(maximizing, listed);
    listed.removeIf([&](const ktPlainMove& l) {
        for (std::size_t i = 0; i < geo.moves.size(); ++i) {
            if (!geo.sure[i] && geo.moves[i].sameMove(l)) return false;
        }
        return true;
    });
    _searchList(listed, nullptr, depth, alpha, beta, best, maximizing, ply, hint, bestMove);
    return best;
}

// Searches the children in moves (those with include[i] set, when include is given), best first,
// going on from best, alpha and beta, with the strict cut-off of the plain search. Returns
// whether it cut off (or was stopped).
bool ktFastSearch::_searchList(ktMoveBuffer& moves, const bool* include, int depth,
                               std::int32_t& alpha, std::int32_t& beta, std::int32_t& best,
                               bool maximizing, int ply, const ktPlainMove& hint,
                               ktPlainMove& bestMove) {
    std::int32_t scores[ktMoveBuffer::Capacity];
    std::size_t index[ktMoveBuffer::Capacity];
    std::int32_t order[ktMoveBuffer::Capacity];  // the score of each index, swapped along with it
    _orderScores(moves, ply, hint, scores);
    std::size_t count = 0;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (!include || include[i]) {
            index[count] = i;
            order[count++] = scores[i];
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Selection sort as we go: a cut-off usually comes early and leaves the rest unsorted.
        std::size_t pick = i;
        std::int32_t highest = order[i];
        for (std::size_t j = i + 1; j < count; ++j) {
            // Without a branch: which move is higher is hard to predict.
            const bool higher = order[j] > highest;
            pick = higher ? j : pick;
            highest = higher ? order[j] : highest;
        }
        std::swap(index[i], index[pick]);
        std::swap(order[i], order[pick]);
        const ktPlainMove m = moves[index[i]];

        const std::int32_t pieces = _pieces;
        const std::int32_t castling = _castling;
        const Placement placement = _placement;
        _make(m);
        ++_nodes;
        const std::int32_t v = _alfaBeta(depth - 1, alpha, beta, !maximizing, ply + 1, m);
        _unmake(pieces, castling, placement);
        // A stopped search unwinds without making the remaining moves.
        if (_stop.load(std::memory_order_relaxed)) return true;

        if (maximizing ? v > best : v < best) {
            best = v;
            bestMove = m;
        }
        if (maximizing && best > alpha) alpha = best;
        if (!maximizing && best < beta) beta = best;
        if (alpha > beta) {
            _rememberCutoff(m, depth, ply);
            return true;
        }
    }
    return false;
}

// The last ply: every child is a leaf, scored as the running score plus the move's change.
std::int32_t ktFastSearch::_scoreLeaves(const ktMoveBuffer& moves, std::int32_t alpha,
                                        std::int32_t beta, bool maximizing, ktPlainMove& bestMove) {
    std::int32_t best = maximizing ? INT32_MIN : INT32_MAX;
    for (const ktPlainMove& m : moves) {
        ++_nodes;
        const std::int32_t v = _leafValue(m);
        if (maximizing ? v > best : v < best) {
            best = v;
            bestMove = m;
        }
        // Past the window the exact maximum no longer matters; any bound beyond it will do.
        if (maximizing ? best > beta : best < alpha) break;
    }
    return best;
}

std::int32_t ktFastSearch::_leafValue(const ktPlainMove& m) {
    const std::int32_t pieces = _pieces + ktPieceDelta(_board.squares, m);
    if (!ktTouchesCastling(_board.squares, m)) return pieces + _castling;
    _board.move(m);
    const std::int32_t castling = _board.castlingScore();
    _board.revert();
    return pieces + castling;
}

void ktFastSearch::_orderScores(const ktMoveBuffer& moves, int ply, const ktPlainMove& hint,
                                std::int32_t* scores) const {
    const ktBoard::Squares& squares = _board.squares;
    const Killers& killers = _killers[ply];
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const ktPlainMove& m = moves[i];
        std::int32_t score;
        if (m.isPass()) {
            score = 0;
        } else if (m.sameMove(hint)) {
            score = kTableMove;
        } else if (isCapture(squares, m)) {
            const int victim = m.kind == ktMoveKind::EnPassant ? 1 : std::abs(squares[m.to]);
            score = victim == 6
                        ? kKingCapture
                        : kCapture + kVictim[victim] * 16 - kVictim[std::abs(squares[m.from])];
        } else if (ktPromotes(squares, m)) {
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
    // The squares a move can change: both ends, the rook's when castling, the pawn taken en
    // passant.
    std::uint8_t touched[4];
    std::int8_t before[4];
    std::size_t count = 0;
    if (!m.isPass()) {
        touched[count++] = m.from;
        touched[count++] = m.to;
        if (m.kind == ktMoveKind::Castling) {
            touched[count++] = m.secondFrom;
            touched[count++] = m.secondTo;
        } else if (m.kind == ktMoveKind::EnPassant) {
            touched[count++] = m.attackingSquare;
        }
    }
    for (std::size_t i = 0; i < count; ++i) before[i] = _board.squares[touched[i]];
    _board.move(m);
    if (touchesCastling) _castling = _board.castlingScore();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t bit = std::uint64_t{1} << touched[i];
        const int code = _board.squares[touched[i]];
        const unsigned was = static_cast<unsigned>(before[i] + 6);
        const unsigned now = static_cast<unsigned>(code + 6);
        if (was < _placement.byCode.size()) _placement.byCode[was] &= ~bit;
        if (now < _placement.byCode.size()) _placement.byCode[now] |= bit;
        ktSetSquareWord(_placement.words, touched[i], code);
    }
}

void ktFastSearch::_unmake(std::int32_t pieces, std::int32_t castling, const Placement& placement) {
    _board.revert();
    _pieces = pieces;
    _castling = castling;
    _placement = placement;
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

std::uint8_t ktFastSearch::_enPassantAfter(const ktPlainMove& last) const {
    // The same test as the generator's: the last move was a pawn's double step.
    if (last.isPass() || std::abs(_board.squares[last.to]) != 1 ||
        std::abs(last.from - last.to) != 16) {
        return ktGlobal::NoSquare;
    }
    return static_cast<std::uint8_t>(last.to > 31 ? last.from - 8 : last.from + 8);
}

bool ktFastSearch::_settleLastPly(const ktGeometricQuery& query, std::int32_t alpha,
                                  std::int32_t beta, bool maximizing, std::int32_t& value) {
    constexpr std::int32_t None = ktGeometricSummary::None;
    // No move, the pass move included, costs the mover more than a bishop's worst square change
    // (45) plus what castling can cost (both rights, 37, and after a pass the castled bonus handed
    // to the other side, 85). A mover that far beyond the window's far side needs no look.
    constexpr std::int32_t kWorstMove = 45 + 37 + 85;
    const std::int32_t now = _pieces + _castling;
    if (maximizing ? now - kWorstMove > beta : now + kWorstMove < alpha) {
        ++_nodes;
        value = _stalemated(query) ? 0 : maximizing ? now - kWorstMove : now + kWorstMove;
        return true;
    }
    // A sure move that takes the score beyond the window's far side settles the node by itself:
    // its leaf value is a bound there, as a cut-off would return.
    const std::int32_t score = _pieces + _castling;
    const int sign = maximizing ? 1 : -1;
    const std::int64_t enough =
        maximizing ? std::int64_t{beta} - score : std::int64_t{score} - alpha;
    ktGeometricSummary summary;
    ktSummariseGeometricMoves(_board.squares, query, enough, summary);
    ++_nodes;
    if (!summary.inCheck && !summary.surelyLegal && _stalemated(query)) {
        value = 0;
        return true;
    }
    if (summary.enough) {
        value = score + sign * summary.sure;
        return true;
    }

    // In the side's favour: the best geometric move, the best sure one, and the worst of all.
    std::int32_t best = summary.best, sure = summary.sure, worst = summary.worst;
    for (std::size_t i = 0; i < summary.castlingCount; ++i) {
        const std::int32_t gain = sign * (_leafValue(summary.castlings[i]) - score);
        best = std::max(best, gain);
        sure = std::max(sure, gain);
        worst = std::min(worst, gain);
    }
    if (sure != None && sure == best) {
        value = score + sign * best;
        return true;
    }
    // Without a sure move the generator may list only the pass move.
    const std::int32_t most = sure != None ? best : std::max(best, 0);
    const std::int32_t least = std::max(sure, worst);
    const std::int32_t high = maximizing ? score + most : score - least;
    const std::int32_t low = maximizing ? score + least : score - most;
    if (high < alpha) {
        value = high;
        return true;
    }
    if (low > beta) {
        value = low;
        return true;
    }
    return false;
}

#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "chess/ai/search/ktGeometricMoves.h"
#include "chess/ai/search/ktNodeBudget.h"
#include "chess/ai/search/ktSearchRules.h"
#include "chess/ai/search/ktTranspositionTable.h"
#include "chess/logic/ktBoard.h"

// The search that the engine runs: the same tree and the same root values as
// ktReferenceAlfaBeta, found with far less work. It owns a copy of the position, so several
// can search one position at once, one per thread: whole root moves, or single replies to one
// (searchReply), which lets the threads share out the replies of a long root move.
//
// Why the values stay exact: with the full window at the root, alpha-beta with fail-soft
// returns (strict cut-offs or not) returns the exact minimax value whatever order the children
// are tried in; inside the tree a cut-off value is only a bound, but every bound it returns is
// one the window allows, so the root value never changes. What the tree holds is fixed by the
// generator's lists; the shortcuts below change only how the values are found:
// - the children of a position away from check are its geometric moves (ktGeometricMoves),
//   found with bit masks; those the generator lists for certain are searched first, and the
//   generator is asked only about the rest (moves of a piece that might be pinned), and only if
//   no cut-off came first. In check, the generator's own list, filled allocation-free;
// - the score, the piece bitboards and the table key's squares kept up to date move by move
//   instead of being gathered per node; on the last ply the leaves are scored without making
//   the moves, and the geometric moves often settle the position outright: exactly when the
//   best of them is surely listed, or by a bound beyond the window (the first sure move found
//   beyond the window's far side is enough);
// - a transposition table, kept across root moves and shared with the other threads of the
//   search: a position met again at the same remaining depth reuses its exact value or a bound
//   that the window allows, and the move that was best there is tried first at any depth;
// - then captures of the king, other captures by victim and attacker, killer moves, and quiet
//   moves by history.
// A stalemate with depth remaining is worth 0, as in the reference. The geometry rules it out
// at almost every node on the way (check, or a move it proves legal: ktMayBeStalemated); only
// the rest are put to the plain test, ktIsStalemated.
//
// Under ktSearchRules::Chess (a GUI's searches under limits, never the game's) three rules of
// chess replace the plain minimax of the evaluation: a position where the king can be taken is
// won, worth ktMateValue less the plies it took to get there, so that a shorter mate is always
// preferred; a side in check without a legal move is mated, one ply sooner than the capture of
// its king would show; a position that repeats one of the game or of the search line is a draw.
class ktFastSearch {
  public:
    /// Copies board; stop is polled at every node and ends the search early when set.
    /// tableBits sizes the search's own transposition table (2^tableBits entries).
    ktFastSearch(const ktBoard& board, const std::atomic<bool>& stop, int tableBits = 17);
    /// The same with a table that other searches may use at the same time (and that outlives
    /// this one); budget, when given, counts the positions visited as the search goes.
    ktFastSearch(const ktBoard& board, const std::atomic<bool>& stop, ktTranspositionTable& table,
                 ktNodeBudget* budget = nullptr, ktSearchRules rules = ktSearchRules::Difficulty);

    /// The value of root move node searched depth further plies, maximizing when White moves
    /// after it: exactly what ktReferenceAlfaBeta gives with the full window. Meaningless when
    /// the stop flag was raised meanwhile. The copy is back in its starting position afterwards.
    std::int32_t searchRootMove(const ktPlainMove& node, int depth, bool maximizing);

    /// The replies to root move node (the generator's list), in the order this search would try
    /// them; none when the side replying is stalemated (or, under the chess rules, the position
    /// repeats), which makes the root move worth 0 at any depth from 1. A root move searched by
    /// trying its replies one by one with searchReply, each bound being the best value found so
    /// far, gets the same value as from searchRootMove.
    std::vector<ktPlainMove> rootReplies(const ktPlainMove& node, bool maximizing);

    /// The value of reply after root move node, searched depth - 1 further plies (depth >= 1),
    /// maximizing as for searchRootMove. Exact when it is no worse for the side replying than
    /// bound (at least bound when maximizing, at most bound otherwise); worse than bound it is
    /// only a bound beyond it, which cannot change a best value that already reached bound.
    /// The full-window value comes with bound INT32_MIN when maximizing, INT32_MAX otherwise.
    std::int32_t searchReply(const ktPlainMove& node, const ktPlainMove& reply, int depth,
                             bool maximizing, std::int32_t bound);

    /// Positions visited so far (interior nodes plus scored leaves), comparable to the
    /// reference search's count.
    std::uint64_t nodes() const { return _nodes; }
    /// Hands the positions not yet counted to the budget.
    void flushNodes();

  private:
    struct Killers {
        ktPlainMove first, second;
    };
    // The pieces on the board in the two forms the search reads most.
    struct Placement {
        ktPieceBits byCode{};   // for the geometric moves
        ktSquareWords words{};  // for the table key
    };

    void _enterRootMove(const ktPlainMove& node, int depth);
    // Under the chess rules, the value of the position on the board when a rule settles it at
    // once (ply as for _alfaBeta); none under the game's rules or when no rule applies.
    std::optional<std::int32_t> _chessRule(bool maximizing, int ply);
    ktGeometricQuery _query(bool maximizing, std::uint8_t enPassant, const ktPlainMove& last) const;
    bool _stalemated(const ktGeometricQuery& query);
    std::int32_t _alfaBeta(int depth, std::int32_t alpha, std::int32_t beta, bool maximizing,
                           int ply, const ktPlainMove& last);
    std::int32_t _scoreLeaves(const ktMoveBuffer& moves, std::int32_t alpha, std::int32_t beta,
                              bool maximizing, ktPlainMove& best);
    std::int32_t _leafValue(const ktPlainMove& m);
    // True with the value (0 for a stalemate) when the last ply is settled; false means neither
    // settled nor a stalemate.
    bool _settleLastPly(const ktGeometricQuery& query, std::int32_t alpha, std::int32_t beta,
                        bool maximizing, std::int32_t& value);
    std::int32_t _searchGeometric(ktGeometricMoves& geo, int depth, std::int32_t alpha,
                                  std::int32_t beta, bool maximizing, int ply,
                                  const ktPlainMove& hint, ktPlainMove& bestMove);
    bool _searchList(ktMoveBuffer& moves, const bool* include, int depth, std::int32_t& alpha,
                     std::int32_t& beta, std::int32_t& best, bool maximizing, int ply,
                     const ktPlainMove& hint, ktPlainMove& bestMove);
    void _orderScores(const ktMoveBuffer& moves, int ply, const ktPlainMove& hint,
                      std::int32_t* scores) const;
    std::uint8_t _enPassantAfter(const ktPlainMove& last) const;
    void _make(const ktPlainMove& m);
    void _unmake(std::int32_t pieces, std::int32_t castling, const Placement& placement);
    void _rememberCutoff(const ktPlainMove& m, int depth, int ply);

    ktBoard _board;
    const std::atomic<bool>& _stop;
    const ktSearchRules _rules = ktSearchRules::Difficulty;
    std::unique_ptr<ktTranspositionTable> _ownTable;  // none when the table is shared
    ktTranspositionTable* _table;
    ktNodeBudget* _budget = nullptr;
    std::uint64_t _counted = 0;          // positions already handed to the budget
    std::int32_t _pieces = 0;            // piece part of Evaluate() for the current position
    std::int32_t _castling = 0;          // castling part of Evaluate() for the current position
    Placement _placement;                // the current position's pieces, kept move by move
    std::vector<ktMoveBuffer> _buffers;  // one per ply, grown once for the deepest search
    std::vector<ktGeometricMoves> _geometric;  // one per ply, likewise
    std::vector<Killers> _killers;             // per ply: quiet moves that caused a cut-off lately
    ktMoveBuffer _scratch;                     // the list of a possible stalemate or mate
    std::array<std::array<std::int32_t, 64>, 64> _history{};  // quiet cut-offs by from and to
    std::uint64_t _nodes = 0;
};

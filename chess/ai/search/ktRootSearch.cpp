#include "chess/ai/search/ktRootSearch.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "chess/ai/search/ktFastSearch.h"
#include "chess/ai/search/ktReferenceSearch.h"
#include "chess/ai/values/ktValueModifiers.h"

int ktChooseDepth(std::size_t rootCount, std::int8_t positionalVal, const ktSearchDepths& depths) {
    if (rootCount < 10) return depths.endGame;
    return positionalVal > ktValueModifiers::AlphaBeta_Strong_Delineation ? depths.strong
                                                                          : depths.weak;
}

namespace {

// Root moves are searched whole, one per task, which keeps each thread's killers and history on
// its own root moves. Only the last few, at least kSplitDepth deep, are split into one task per
// reply, so that no thread waits at the end while another finishes a long root move alone.
constexpr int kSplitDepth = 4;  // shallower root moves take too little time to share out
constexpr std::size_t kSplitPerThread = 2;  // root moves split at the end of the list, per thread

// One root move on its way: whether it is split by reply, its replies once listed, the best
// reply value so far, and how many of its reply searches are still to finish.
struct RootJob {
    ktSimpleMove* root = nullptr;
    int depth = 0;
    std::vector<ktPlainMove> replies;
    bool split = false;
    std::int32_t best = 0;
    std::size_t open = 0;
};

// A unit of work: search root move job whole, or (when split) list its replies and search the
// first (reply 0), or search reply `reply` > 0 of a job whose first reply is done.
struct RootTask {
    std::size_t job;
    std::size_t reply;
};

// Hands out the tasks of one root search to its workers and gathers the results.
//
// Why the values stay exact: at the node after a root move the plain search keeps the best
// value over the replies, and with the full window there each reply is searched with the
// window bounded by the best so far on the replying side only. Searching the first reply alone,
// then all the others at once, each bounded by whatever best value has been reached when it
// starts, gives every reply a bound that is never past the exact best (the best only moves
// towards its final value, and every value that moves it is exact). The reply that decides the
// value is therefore searched exactly, and any other comes back either exact or beyond a bound
// the best has already reached, so the best ends at the same value whatever the interleaving.
class RootScheduler {
  public:
    /// maximizing: White moves after the root moves; threads: how many workers will call work.
    RootScheduler(const ktBoard::MoveList& rootMoves, const ktSearchDepths& depths, bool maximizing,
                  int threads, const std::atomic<bool>& stop, const ktRootProgress& progress)
        : _maximizing(maximizing),
          _stop(stop),
          _progress(progress),
          _jobs(rootMoves.size()),
          _movesLeft(static_cast<int>(rootMoves.size())) {
        for (std::size_t i = 0; i < rootMoves.size(); ++i) {
            _jobs[i].root = rootMoves[i].get();
            _jobs[i].depth = ktChooseDepth(rootMoves.size(), rootMoves[i]->positionalVal, depths);
            _jobs[i].split =
                threads > 1 && _jobs[i].depth >= kSplitDepth &&
                i + kSplitPerThread * static_cast<std::size_t>(threads) >= rootMoves.size();
            _ready.push_back({i, 0});
        }
    }

    /// Runs tasks on this thread until none is left or the stop flag is raised.
    void work(const ktBoard& board, const ktSearchShare& share, std::atomic<std::uint64_t>& nodes) {
        ktFastSearch search(board, _stop, *share.table, share.budget, share.rules);
        RootTask task;
        std::int32_t bound;
        while (_next(task, bound)) {
            RootJob& job = _jobs[task.job];
            const ktPlainMove move = ktToPlain(*job.root);
            if (task.reply > 0) {
                _finishReply(task.job, search.searchReply(move, job.replies[task.reply], job.depth,
                                                          _maximizing, bound));
            } else if (!job.split) {
                _finishRoot(task.job, search.searchRootMove(move, job.depth, _maximizing));
            } else {
                // A root move without replies stalemates the other side or repeats: a draw.
                std::vector<ktPlainMove> replies = search.rootReplies(move, _maximizing);
                const std::int32_t first =
                    replies.empty()
                        ? 0
                        : search.searchReply(move, replies.front(), job.depth, _maximizing, bound);
                _finishFirst(task.job, std::move(replies), first);
            }
        }
        search.flushNodes();
        nodes += search.nodes();
    }

  private:
    // The next task and the bound to search it with; false when the work is over.
    bool _next(RootTask& task, std::int32_t& bound) {
        std::unique_lock lock(_mutex);
        _wake.wait(lock, [&] { return !_ready.empty() || _movesLeft == 0 || _stop.load(); });
        if (_ready.empty() || _stop.load()) {
            _wake.notify_all();
            return false;
        }
        task = _ready.front();
        _ready.pop_front();
        const RootJob& job = _jobs[task.job];
        // Reply 0 is searched with the full window, which is also the value of a node without
        // replies.
        bound = task.reply > 0 ? job.best : _maximizing ? INT32_MIN : INT32_MAX;
        return true;
    }

    // Reply 0 is done: the others become ready, ahead of the root moves not yet begun, so the
    // workers finish one root move together.
    void _finishFirst(std::size_t index, std::vector<ktPlainMove> replies, std::int32_t first) {
        std::lock_guard lock(_mutex);
        RootJob& job = _jobs[index];
        job.replies = std::move(replies);
        job.best = first;
        job.open = job.replies.empty() ? 0 : job.replies.size() - 1;
        if (job.open == 0) {
            _complete(job);
            return;
        }
        for (std::size_t r = job.replies.size() - 1; r >= 1; --r) _ready.push_front({index, r});
        _wake.notify_all();
    }

    void _finishReply(std::size_t index, std::int32_t value) {
        std::lock_guard lock(_mutex);
        RootJob& job = _jobs[index];
        job.best = _maximizing ? std::max(job.best, value) : std::min(job.best, value);
        if (--job.open == 0) _complete(job);
    }

    void _finishRoot(std::size_t index, std::int32_t value) {
        std::lock_guard lock(_mutex);
        _jobs[index].best = value;
        _complete(_jobs[index]);
    }

    // Called with the mutex held: the root move's value is final.
    void _complete(RootJob& job) {
        if (_stop.load()) return;
        job.root->val = job.best;
        --_movesLeft;
        if (_progress) _progress(_movesLeft, static_cast<int>(_jobs.size()));
        if (_movesLeft == 0) _wake.notify_all();
    }

    const bool _maximizing;
    const std::atomic<bool>& _stop;
    const ktRootProgress& _progress;
    std::vector<RootJob> _jobs;
    std::deque<RootTask> _ready;
    int _movesLeft;
    std::mutex _mutex;
    std::condition_variable _wake;
};

}  // namespace

ktRootSearchStats ktSearchRootMoves(const ktBoard& board, const ktBoard::MoveList& rootMoves,
                                    bool asWhite, const ktSearchDepths& depths, int threads,
                                    const std::atomic<bool>& stop, const ktRootProgress& progress,
                                    const ktSearchShare& share) {
    int deepest = 0;
    for (const auto& m : rootMoves)
        deepest = std::max(deepest, ktChooseDepth(rootMoves.size(), m->positionalVal, depths));
    // Without the caller's table, one that grows with the depth: small searches should not pay
    // for a big one, and at 4 plies a larger one only costs page faults.
    std::optional<ktTranspositionTable> own;
    ktSearchShare used = share;
    if (!used.table) used.table = &own.emplace(std::clamp(4 + 2 * deepest, 10, 17));

    // Shallow searches take well under a millisecond: starting threads would cost more.
    const int helpers = deepest <= 2 ? 0 : std::max(threads, 1) - 1;
    RootScheduler scheduler(rootMoves, depths, !asWhite, helpers + 1, stop, progress);
    std::atomic<std::uint64_t> nodes{0};
    auto work = [&] { scheduler.work(board, used, nodes); };
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (int i = 0; i < helpers; ++i) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    return {nodes.load(), stop.load()};
}

ktRootSearchStats ktSearchRootMovesReference(ktBoard& board, const ktBoard::MoveList& rootMoves,
                                             bool asWhite, const ktSearchDepths& depths) {
    ktRootSearchStats stats;
    for (const auto& root : rootMoves) {
        const int depth = ktChooseDepth(rootMoves.size(), root->positionalVal, depths);
        root->val =
            ktReferenceAlfaBeta(board, root, depth, INT32_MIN, INT32_MAX, !asWhite, &stats.nodes);
    }
    return stats;
}

void ktSortMovesOnBoardValue(ktBoard::MoveList& moves, bool white) {
    std::stable_sort(moves.begin(), moves.end(), [white](const auto& a, const auto& b) {
        return white ? a->val > b->val : a->val < b->val;
    });
}

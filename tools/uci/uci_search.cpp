#include "tools/uci/uci_search.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "chess/ai/search/ktFastSearch.h"
#include "chess/ai/search/ktRootSearch.h"
#include "chess/ai/values/ktValueModifiers.h"
#include "chess/notation/ktCoordinateMove.h"
#include "common/quote.hpp"

namespace varnel::uci {
namespace {

constexpr int kMaxDepth = 64;
// The end-game depth every difficulty searches with, as the game does.
constexpr std::uint8_t kEndGameDepth = 5;
// A search this long reports the root move it is on.
constexpr std::chrono::milliseconds kCurrMoveAfter{1000};
// Time kept back from a deadline for sending the move.
constexpr std::chrono::milliseconds kMoveOverhead{5};

std::int64_t millisSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The root moves: every strict legal move, or those of searchmoves among them.
ktBoard::MoveList rootMoves(const ktBoard& position, const GoLimits& limits, const Reply& reply) {
    ktBoard board = position;
    const bool white = board.whiteTurnToMove();
    ktBoard::MoveList all = board.findStrictLegalMoves(white);
    if (limits.searchMoves.empty()) return all;
    ktBoard::MoveList chosen;
    for (const std::string& text : limits.searchMoves) {
        const std::optional<ktPlainMove> move = ktReadCoordinateMove(board, text);
        auto same = [&](const auto& m) { return move && ktToPlain(*m).sameMove(*move); };
        auto found = std::find_if(all.begin(), all.end(), same);
        if (found == all.end()) {
            reply("info string searchmoves: " + common::quotedInput(text) +
                  " is not a legal move, left out");
        } else if (std::none_of(chosen.begin(), chosen.end(), same)) {
            chosen.push_back(*found);
        }
    }
    if (chosen.empty()) {
        reply("info string searchmoves: no legal move given, searching all");
        return all;
    }
    return chosen;
}

// The principal variation below root move `root` of value `value`, searched `below` plies
// further: each reply whose exact value is `value` in turn. Cut short by abort.
std::vector<ktPlainMove> principalVariation(const ktBoard& board, const ktPlainMove& root,
                                            std::int32_t value, int below,
                                            ktTranspositionTable& table,
                                            const std::atomic<bool>& abort) {
    std::vector<ktPlainMove> pv{root};
    ktBoard before = board;
    bool maximizing = !board.whiteTurnToMove();  // White to move after the last move of pv
    for (; below >= 1 && !abort.load(); --below) {
        ktFastSearch search(before, abort, table);
        std::optional<ktPlainMove> next;
        // With the value as bound, every reply but the best comes back beyond it.
        for (const ktPlainMove& reply : search.rootReplies(pv.back(), maximizing)) {
            const std::int32_t v = search.searchReply(pv.back(), reply, below, maximizing, value);
            if (abort.load()) return pv;
            if (v == value) {
                next = reply;
                break;
            }
        }
        if (!next) break;
        before.move(pv.back());
        pv.push_back(*next);
        maximizing = !maximizing;
    }
    return pv;
}

// A line as a GUI may show it: its legal beginning, and the ply that mates, if it comes to that.
struct ShownLine {
    std::string text;
    std::optional<ktPlainMove> second;  // the reply expected to the first move
    int matePly = 0;                    // 1 for the root move itself; 0 without a mate
};

ShownLine showLine(const ktBoard& position, const std::vector<ktPlainMove>& pv) {
    ktBoard board = position;
    ShownLine shown;
    for (std::size_t i = 0; i < pv.size(); ++i) {
        const bool white = board.whiteTurnToMove();
        ktMoveBuffer legal;
        board.findStrictLegalMoves(white, legal);
        if (std::none_of(legal.begin(), legal.end(),
                         [&](const ktPlainMove& m) { return m.sameMove(pv[i]); }))
            break;
        if (!shown.text.empty()) shown.text += ' ';
        shown.text += ktCoordinateText(board, pv[i]);
        if (i == 1) shown.second = pv[i];
        board.move(pv[i]);
        ktMoveBuffer replies;
        board.findStrictLegalMoves(!white, replies);
        if (replies.empty()) {
            if (board.isChecked(!white)) shown.matePly = static_cast<int>(i) + 1;
            break;
        }
    }
    return shown;
}

// "cp N" from the mover's side (values are White's, in thousandths of a pawn), or "mate N" when
// the line ends in a mate and the value holds the king's capture.
std::string scoreText(std::int32_t value, bool white, int matePly) {
    const std::int64_t own = white ? value : -std::int64_t{value};
    if (matePly > 0 && std::abs(own) > ktValueModifiers::Value_King / 2) {
        const int moves = (matePly + 1) / 2;
        return "mate " + std::to_string(matePly % 2 == 1 ? moves : -moves);
    }
    return "cp " + std::to_string(own / 10);
}

// Deadlines of a search under limits, counted from when the limits began.
struct Deadlines {
    std::optional<std::chrono::milliseconds> hard;  // abort the search
    std::optional<std::chrono::milliseconds> soft;  // start no further depth
};

Deadlines deadlines(const GoLimits& limits, bool white) {
    using std::chrono::milliseconds;
    Deadlines d;
    if (limits.movetime) {
        d.hard = std::max(milliseconds(1), milliseconds(*limits.movetime) - kMoveOverhead);
        return d;
    }
    const std::optional<std::int64_t> left = white ? limits.wtime : limits.btime;
    if (!left) return d;
    const std::int64_t inc = (white ? limits.winc : limits.binc).value_or(0);
    const std::int64_t movesLeft = limits.movestogo.value_or(30);
    const std::int64_t share = *left / (movesLeft + 1) + inc * 3 / 4;
    const std::int64_t most = std::max<std::int64_t>(1, std::min(share * 3, *left / 2));
    d.hard = milliseconds(most);
    // The next depth takes several times the last one: begin it only early on.
    d.soft = milliseconds(std::min(share, most) / 2);
    return d;
}

// The limits' own thread: raises abort when stop or time say so, and the nodes once a ponder
// has become a search (a search under a nodes limit from the start is ended by its budget).
class Watchdog {
  public:
    Watchdog(const GoLimits& limits, const Deadlines& deadlines, SearchControl& control,
             std::atomic<bool>& abort, const ktNodeBudget& nodes)
        : thread_([this, limits, deadlines, c = &control, a = &abort, n = &nodes] {
              run(limits, deadlines, *c, *a, *n);
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

  private:
    void run(const GoLimits& limits, const Deadlines& deadlines, SearchControl& control,
             std::atomic<bool>& abort, const ktNodeBudget& nodes) {
        std::unique_lock lock(mutex_);
        while (!done_) {
            const bool limited = !control.pondering.load() && !limits.infinite;
            const Clock::time_point from{Clock::duration(control.limitsFrom.load())};
            if (control.stop.load() ||
                (limited && deadlines.hard && Clock::now() - from >= *deadlines.hard) ||
                (limited && limits.nodes &&
                 nodes.spent() >= static_cast<std::uint64_t>(*limits.nodes))) {
                abort = true;
            }
            wake_.wait_for(lock, std::chrono::milliseconds(1));
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

// One search of every root move, its results and what it cost.
struct Pass {
    ktBoard::MoveList moves;  // best first
    bool complete = false;
    std::uint64_t nodes = 0;
};

// Searches fresh copies of roots with depths into pass; unsearched moves keep INT32_MIN and are
// dropped when the search was cut short.
void searchOnce(const ktBoard& board, const ktBoard::MoveList& roots, const ktSearchDepths& depths,
                int threads, const std::atomic<bool>& abort, const ktRootProgress& progress,
                const ktSearchShare& share, Pass& pass) {
    const bool white = board.whiteTurnToMove();
    pass = {};
    for (const auto& m : roots) {
        pass.moves.push_back(ktToRecord(ktToPlain(*m)));
        pass.moves.back()->val = INT32_MIN;
    }
    const ktRootSearchStats stats =
        ktSearchRootMoves(board, pass.moves, white, depths, threads, abort, progress, share);
    pass.nodes = stats.nodes;
    pass.complete = !stats.stopped;
    if (stats.stopped) std::erase_if(pass.moves, [](const auto& m) { return m->val == INT32_MIN; });
    ktSortMovesOnBoardValue(pass.moves, white);
}

// Sends the info line of the best move searched depth plies deep (its own included) and returns
// its line, for the ponder move and mates.
ShownLine reportDepth(const ktBoard& board, const Pass& pass, int depth, std::uint64_t nodes,
                      Clock::time_point start, ktTranspositionTable& table,
                      const std::atomic<bool>& abort, const Reply& reply) {
    const std::int32_t value = pass.moves.front()->val;
    const std::vector<ktPlainMove> pv =
        principalVariation(board, ktToPlain(*pass.moves.front()), value, depth - 1, table, abort);
    const ShownLine line = showLine(board, pv);
    const std::int64_t ms = millisSince(start);
    reply("info depth " + std::to_string(depth) + " seldepth " + std::to_string(depth) + " nodes " +
          std::to_string(nodes) + " nps " +
          std::to_string(ms > 0 ? nodes * 1000 / static_cast<std::uint64_t>(ms) : 0) + " time " +
          std::to_string(ms) + " score " + scoreText(value, board.whiteTurnToMove(), line.matePly) +
          " pv " + line.text);
    return line;
}

void sendRootValues(const ktBoard& board, const Pass& pass, const Reply& reply) {
    for (const auto& m : pass.moves)
        reply("info string root " + ktCoordinateText(board, ktToPlain(*m)) + " " +
              std::to_string(m->val));
}

// "info currmove" for a long search: the first root move not yet finished, whenever it changes.
ktRootProgress currMoveReporter(const ktBoard& board, const Pass*& current, int& depth,
                                Clock::time_point start, const Reply& reply) {
    auto shown = std::make_shared<std::pair<int, std::size_t>>(0, 0);  // depth, move number
    return [&board, &current, &depth, start, &reply, shown](int, int) {
        if (!current || Clock::now() - start < kCurrMoveAfter) return;
        const auto& moves = current->moves;
        for (std::size_t i = 0; i < moves.size(); ++i) {
            if (moves[i]->val != INT32_MIN) continue;
            if (*shown == std::pair{depth, i + 1}) return;
            *shown = {depth, i + 1};
            reply("info depth " + std::to_string(depth) + " currmove " +
                  ktCoordinateText(board, ktToPlain(*moves[i])) + " currmovenumber " +
                  std::to_string(i + 1));
            return;
        }
    };
}

}  // namespace

void runGo(const ktBoard& board, const GoLimits& limits, const SearchSettings& settings,
           SearchControl& control, ktTranspositionTable& table, const Reply& reply) {
    const Clock::time_point start = Clock::now();
    const bool white = board.whiteTurnToMove();
    const ktBoard::MoveList roots = rootMoves(board, limits, reply);
    const std::size_t legalCount = ktBoard(board).findStrictLegalMoves(white).size();
    std::atomic<bool> abort{false};
    // The nodes limit holds from the start unless the search waits for "ponderhit".
    ktNodeBudget budget(abort, limits.nodes && !limits.ponder && !limits.infinite
                                   ? static_cast<std::uint64_t>(*limits.nodes)
                                   : UINT64_MAX);
    const ktSearchShare share{&table, &budget};
    const Deadlines limitsAt = deadlines(limits, white);
    std::optional<Watchdog> watchdog;
    watchdog.emplace(limits, limitsAt, control, abort, budget);

    Pass best;  // the last complete pass
    ShownLine line;
    std::uint64_t nodes = 0;
    bool cutShort = false;
    const Pass* current = nullptr;
    int depth = 0;
    const ktRootProgress progress = currMoveReporter(board, current, depth, start, reply);
    if (roots.empty()) {
        reply("info string no legal move");
    } else if (limits.plain()) {
        // The computer opponent's own search: Difficulty d searches d + 1 plies below each
        // root move, 5 when the side has fewer than 10 moves (searchmoves does not change that).
        const auto below = static_cast<std::uint8_t>(settings.difficulty + 1);
        const ktSearchDepths depths{below, below, legalCount < 10 ? kEndGameDepth : below};
        Pass pass;
        current = &pass;
        if (roots.size() >= 2) {
            searchOnce(board, roots, depths, settings.threads, abort, progress, share, pass);
        } else {
            pass.moves = roots;  // one move: nothing to search, as in the game
            pass.complete = true;
        }
        current = nullptr;
        nodes = pass.nodes;
        if (pass.complete && roots.size() >= 2) {
            depth = ktChooseDepth(roots.size(), pass.moves.front()->positionalVal, depths) + 1;
            line = reportDepth(board, pass, depth, nodes, start, table, abort, reply);
        }
        cutShort = !pass.complete;
        best = pass.moves.empty() ? Pass{roots, false, 0} : std::move(pass);
    } else {
        // Iterative deepening: one full-width search per depth while the limits allow; the move
        // is the best of the last depth searched to the end.
        const int last = std::min(limits.depth.value_or(kMaxDepth),
                                  limits.mate ? 2 * *limits.mate + 1 : kMaxDepth);
        const std::atomic<bool> never{false};
        for (depth = 1; depth <= last; ++depth) {
            const auto below = static_cast<std::uint8_t>(depth - 1);
            Pass pass;
            current = &pass;
            // Depth 1 takes microseconds and always finishes, so there is always a move.
            searchOnce(board, roots, {below, below, below}, settings.threads,
                       depth == 1 ? never : abort, progress, share, pass);
            current = nullptr;
            nodes += pass.nodes;
            if (!pass.complete) {
                cutShort = true;
                break;
            }
            best = std::move(pass);
            line = reportDepth(board, best, depth, nodes, start, table, abort, reply);
            // Limits that end the search between depths.
            const bool limited = !control.pondering.load() && !limits.infinite;
            const Clock::time_point from{Clock::duration(control.limitsFrom.load())};
            if (control.stop.load() || abort.load()) break;
            if (limits.mate && line.matePly > 0 && line.matePly % 2 == 1 &&
                (line.matePly + 1) / 2 <= *limits.mate)
                break;
            if (limited && limits.nodes && nodes >= static_cast<std::uint64_t>(*limits.nodes))
                break;
            if (limited && limitsAt.soft && Clock::now() - from >= *limitsAt.soft) break;
            if (limited && (limits.wtime || limits.btime) && roots.size() == 1) break;
        }
    }
    if (cutShort || abort.load()) {
        // What the search cost in the end, without a depth or score it never reached.
        const std::int64_t ms = millisSince(start);
        const std::uint64_t total = limits.plain() ? nodes : budget.spent();
        reply("info nodes " + std::to_string(total) + " time " + std::to_string(ms));
    }
    // "go infinite" and "go ponder" send their move only when told.
    while ((limits.infinite || control.pondering.load()) && !control.stop.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    watchdog.reset();
    if (settings.showRootValues && !best.moves.empty()) sendRootValues(board, best, reply);
    if (best.moves.empty()) return reply("bestmove 0000");
    std::string move = "bestmove " + ktCoordinateText(board, ktToPlain(*best.moves.front()));
    if (line.second) {
        ktBoard after = board;
        after.move(ktToPlain(*best.moves.front()));
        move += " ponder " + ktCoordinateText(after, *line.second);
    }
    reply(move);
}

}  // namespace varnel::uci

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
        const std::optional<ktPlainMove> move = ktReadCoordinateMove(board, lowerPromotion(text));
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
                                            std::int32_t value, int below, ktSearchRules rules,
                                            ktTranspositionTable& table,
                                            const std::atomic<bool>& abort) {
    std::vector<ktPlainMove> pv{root};
    ktBoard before = board;
    bool maximizing = !board.whiteTurnToMove();  // White to move after the last move of pv
    for (; below >= 1 && !abort.load(); --below) {
        ktFastSearch search(before, abort, table, nullptr, rules);
        // This search starts as many plies along the line as pv has moves before its last, and
        // a mate is that much nearer from there.
        const std::int32_t expected = ktValueFrom(value, static_cast<int>(pv.size()) - 1);
        std::optional<ktPlainMove> next;
        // With the value as bound, every reply but the best comes back beyond it.
        for (const ktPlainMove& reply : search.rootReplies(pv.back(), maximizing)) {
            const std::int32_t v =
                search.searchReply(pv.back(), reply, below, maximizing, expected);
            if (abort.load()) return pv;
            if (v == expected) {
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

// The moves to a mate the value holds from the mover's side (own): positive when the mover
// mates, negative when it is mated, 0 for any other value. Under the chess rules a mate is told
// by its distance; under the game's, by the king's capture and a line that ends in mate.
int mateMoves(std::int32_t own, int matePly, ktSearchRules rules) {
    if (rules == ktSearchRules::Chess) {
        if (!ktIsMateValue(own)) return 0;
        const int plies = ktMateValue - std::abs(own);  // to the capture of the king
        return own > 0 ? (plies + 1) / 2 : -(plies / 2);
    }
    if (matePly == 0 || std::abs(own) <= ktValueModifiers::Value_King / 2) return 0;
    const int moves = (matePly + 1) / 2;
    return matePly % 2 == 1 ? moves : -moves;
}

// "cp N" from the mover's side (values are White's, in thousandths of a pawn), or "mate N".
std::string scoreText(std::int32_t value, bool white, int matePly, ktSearchRules rules) {
    const std::int64_t own = white ? value : -std::int64_t{value};
    if (const int moves = mateMoves(static_cast<std::int32_t>(own), matePly, rules))
        return "mate " + std::to_string(moves);
    return "cp " + std::to_string(own / 10);
}

// Deadlines of a search under limits, counted from when the limits began.
struct Deadlines {
    std::optional<std::chrono::milliseconds> hard;  // abort the search
    std::optional<std::chrono::milliseconds> soft;  // start no further depth
};

Deadlines deadlines(const GoLimits& limits, bool white, std::chrono::milliseconds overhead) {
    using std::chrono::milliseconds;
    Deadlines d;
    if (limits.movetime) {
        d.hard = std::max(milliseconds(1), milliseconds(*limits.movetime) - overhead);
        return d;
    }
    const std::optional<std::int64_t> clock = white ? limits.wtime : limits.btime;
    if (!clock) return d;
    const std::int64_t left = std::max<std::int64_t>(1, *clock - overhead.count());
    const std::int64_t inc = (white ? limits.winc : limits.binc).value_or(0);
    const std::int64_t movesLeft = limits.movestogo.value_or(30);
    const std::int64_t share = left / (movesLeft + 1) + inc * 3 / 4;
    const std::int64_t most = std::max<std::int64_t>(1, std::min(share * 3, left / 2));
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

// A root move's line at one depth, as reported.
struct Line {
    std::int32_t value = 0;
    ShownLine shown;
};

// One "go": the search its limits ask for, its info lines and its bestmove, in named steps.
class GoRun {
  public:
    GoRun(const ktBoard& board, const GoLimits& limits, const SearchSettings& settings,
          SearchControl& control, ktTranspositionTable& table, const Reply& reply)
        : board_(board),
          limits_(limits),
          settings_(settings),
          control_(control),
          table_(table),
          reply_(reply),
          white_(board.whiteTurnToMove()),
          roots_(rootMoves(board, limits, reply)),
          // The nodes limit holds from the start unless the search waits for "ponderhit".
          budget_(abort_, limits.nodes && !limits.ponder && !limits.infinite
                              ? static_cast<std::uint64_t>(*limits.nodes)
                              : UINT64_MAX),
          deadlines_(
              deadlines(limits, white_, std::chrono::milliseconds(settings.moveOverheadMs))) {}

    void run() {
        {
            Watchdog watchdog(limits_, deadlines_, control_, abort_, budget_);
            if (roots_.empty()) {
                reply_("info string no legal move");
            } else if (limits_.plain()) {
                searchAsTheGameDoes();
            } else {
                deepen();
            }
            if (cutShort_ || abort_.load()) reportCost();
            waitUntilTold();
        }
        if (settings_.showRootValues) sendRootValues();
        sendBestMove();
    }

  private:
    // The computer opponent's own search: Difficulty d searches d + 1 plies below each root
    // move, 5 when the side has fewer than 10 moves (searchmoves does not change that).
    void searchAsTheGameDoes() {
        const std::size_t legalCount = ktBoard(board_).findStrictLegalMoves(white_).size();
        const auto below = static_cast<std::uint8_t>(settings_.difficulty + 1);
        const ktSearchDepths depths{below, below, legalCount < 10 ? kEndGameDepth : below};
        Pass pass;
        current_ = &pass;
        if (roots_.size() >= 2) {
            searchOnce(board_, roots_, depths, settings_.threads, abort_, progress(),
                       {&table_, &budget_}, pass);
        } else {
            pass.moves = roots_;  // one move: nothing to search, as in the game
            pass.complete = true;
        }
        current_ = nullptr;
        nodes_ = pass.nodes;
        if (pass.complete && roots_.size() >= 2) {
            depth_ = ktChooseDepth(roots_.size(), pass.moves.front()->positionalVal, depths) + 1;
            report(linesOf(pass, ktSearchRules::Difficulty));
        }
        cutShort_ = !pass.complete;
        best_ = pass.moves.empty() ? Pass{roots_, false, 0} : std::move(pass);
    }

    // Iterative deepening under the chess rules: one full-width search per depth while the
    // limits allow; the move is the best of the last depth searched to the end.
    void deepen() {
        const int last = std::min(limits_.depth.value_or(kMaxDepth),
                                  limits_.mate ? 2 * *limits_.mate + 1 : kMaxDepth);
        for (depth_ = 1; depth_ <= last; ++depth_) {
            Pass pass;
            if (!searchDepth(pass)) {
                cutShort_ = true;
                break;
            }
            std::vector<Line> lines = linesOf(pass, ktSearchRules::Chess);
            if (proveHorizonMates(pass, lines)) lines = linesOf(pass, ktSearchRules::Chess);
            best_ = std::move(pass);
            report(lines);
            if (doneAfterDepth()) break;
        }
    }

    // One depth of the deepening; false when it was cut short.
    bool searchDepth(Pass& pass) {
        static const std::atomic<bool> never{false};
        const auto below = static_cast<std::uint8_t>(depth_ - 1);
        current_ = &pass;
        // Depth 1 takes microseconds and always finishes, so there is always a move.
        searchOnce(board_, roots_, {below, below, below}, settings_.threads,
                   depth_ == 1 ? never : abort_, progress(),
                   {&table_, &budget_, ktSearchRules::Chess}, pass);
        current_ = nullptr;
        nodes_ += pass.nodes;
        return pass.complete;
    }

    // The lines of the best root moves, as many as MultiPV asks for.
    std::vector<Line> linesOf(const Pass& pass, ktSearchRules rules) {
        std::vector<Line> lines;
        const std::size_t count =
            std::min(pass.moves.size(), static_cast<std::size_t>(settings_.multiPv));
        for (std::size_t i = 0; i < count; ++i) {
            const std::int32_t value = pass.moves[i]->val;
            const std::vector<ktPlainMove> pv = principalVariation(
                board_, ktToPlain(*pass.moves[i]), value, depth_ - 1, rules, table_, abort_);
            lines.push_back({value, showLine(board_, pv)});
        }
        return lines;
    }

    // A line whose last ply mates has its mate beyond the horizon, where no value can show it:
    // one ply more tells a forced mate from a line the other side could have left. A mate
    // proved so becomes the root move's value (it is exact). True when a value changed.
    bool proveHorizonMates(Pass& pass, const std::vector<Line>& lines) {
        bool changed = false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].shown.matePly != depth_ || ktIsMateValue(lines[i].value)) continue;
            ktFastSearch search(board_, abort_, table_, &budget_, ktSearchRules::Chess);
            const std::int32_t deeper =
                search.searchRootMove(ktToPlain(*pass.moves[i]), depth_, !white_);
            search.flushNodes();
            nodes_ += search.nodes();
            if (abort_.load()) break;
            if (ktIsMateValue(deeper)) {
                pass.moves[i]->val = deeper;
                changed = true;
            }
        }
        if (changed) ktSortMovesOnBoardValue(pass.moves, white_);
        return changed;
    }

    // Sends one info line per line, numbered when MultiPV asks for more than one.
    void report(const std::vector<Line>& lines) {
        const std::int64_t ms = millisSince(start_);
        const std::uint64_t nps = ms > 0 ? nodes_ * 1000 / static_cast<std::uint64_t>(ms) : 0;
        const ktSearchRules rules =
            limits_.plain() ? ktSearchRules::Difficulty : ktSearchRules::Chess;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line& line = lines[i];
            std::string info =
                "info depth " + std::to_string(depth_) + " seldepth " + std::to_string(depth_);
            if (settings_.multiPv > 1) info += " multipv " + std::to_string(i + 1);
            reply_(info + " nodes " + std::to_string(nodes_) + " nps " + std::to_string(nps) +
                   " hashfull " + std::to_string(table_.permilleFull()) + " time " +
                   std::to_string(ms) + " score " +
                   scoreText(line.value, white_, line.shown.matePly, rules) + " pv " +
                   line.shown.text);
        }
        if (!lines.empty()) bestLine_ = lines.front();
    }

    // Whether the limits end the search after the depth just reported.
    bool doneAfterDepth() const {
        if (control_.stop.load() || abort_.load()) return true;
        const std::int32_t own = white_ ? bestLine_.value : -bestLine_.value;
        const int mate = mateMoves(own, bestLine_.shown.matePly, ktSearchRules::Chess);
        if (limits_.mate && mate > 0 && mate <= *limits_.mate) return true;
        const bool limited = !control_.pondering.load() && !limits_.infinite;
        if (!limited) return false;
        const Clock::time_point from{Clock::duration(control_.limitsFrom.load())};
        if (limits_.nodes && nodes_ >= static_cast<std::uint64_t>(*limits_.nodes)) return true;
        if (deadlines_.soft && Clock::now() - from >= *deadlines_.soft) return true;
        return (limits_.wtime || limits_.btime) && roots_.size() == 1;
    }

    // What the search cost in the end, without a depth or score it never reached.
    void reportCost() {
        const std::uint64_t total = limits_.plain() ? nodes_ : budget_.spent();
        reply_("info nodes " + std::to_string(total) + " time " +
               std::to_string(millisSince(start_)));
    }

    // "go infinite" and "go ponder" send their move only when told.
    void waitUntilTold() const {
        while ((limits_.infinite || control_.pondering.load()) && !control_.stop.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void sendRootValues() {
        for (const auto& m : best_.moves)
            reply_("info string root " + ktCoordinateText(board_, ktToPlain(*m)) + " " +
                   std::to_string(m->val));
    }

    void sendBestMove() {
        if (best_.moves.empty()) return reply_("bestmove 0000");
        const ktPlainMove move = ktToPlain(*best_.moves.front());
        std::string text = "bestmove " + ktCoordinateText(board_, move);
        if (bestLine_.shown.second) {
            ktBoard after = board_;
            after.move(move);
            text += " ponder " + ktCoordinateText(after, *bestLine_.shown.second);
        }
        reply_(text);
    }

    // "info currmove" for a long search: the first root move not yet finished, whenever it
    // changes.
    ktRootProgress progress() {
        auto shown = std::make_shared<std::pair<int, std::size_t>>(0, 0);  // depth, move number
        return [this, shown](int, int) {
            if (!current_ || Clock::now() - start_ < kCurrMoveAfter) return;
            const auto& moves = current_->moves;
            for (std::size_t i = 0; i < moves.size(); ++i) {
                if (moves[i]->val != INT32_MIN) continue;
                if (*shown == std::pair{depth_, i + 1}) return;
                *shown = {depth_, i + 1};
                reply_("info depth " + std::to_string(depth_) + " currmove " +
                       ktCoordinateText(board_, ktToPlain(*moves[i])) + " currmovenumber " +
                       std::to_string(i + 1));
                return;
            }
        };
    }

    const ktBoard& board_;
    const GoLimits& limits_;
    const SearchSettings& settings_;
    SearchControl& control_;
    ktTranspositionTable& table_;
    const Reply& reply_;
    const Clock::time_point start_ = Clock::now();
    const bool white_;
    const ktBoard::MoveList roots_;
    std::atomic<bool> abort_{false};
    ktNodeBudget budget_;
    const Deadlines deadlines_;

    Pass best_;                      // the last complete pass
    Line bestLine_;                  // the line of its best move
    std::uint64_t nodes_ = 0;        // positions searched by the passes so far
    bool cutShort_ = false;          // a pass was stopped before its end
    const Pass* current_ = nullptr;  // the pass being searched, for currmove
    int depth_ = 0;                  // the depth being searched or reported
};

}  // namespace

void runGo(const ktBoard& board, const GoLimits& limits, const SearchSettings& settings,
           SearchControl& control, ktTranspositionTable& table, const Reply& reply) {
    GoRun(board, limits, settings, control, table, reply).run();
}

}  // namespace varnel::uci

/*
 * Turns UCI lines into changes of a position, options and a hash table, and into jobs on one
 * worker thread. handleLine dispatches a line; "go", "go perft" and "bench" end in startJob, whose
 * job answers through the same reply as the input thread. board_, settings_ and table_ have no
 * lock: the input thread changes them when no worker is left to join, and a search gets copies of
 * the first two and a reference to the table. The threads meet in the atomics of control_ and
 * jobDone_ and in the output mutex.
 */
#include "tools/uci/uci_session.hpp"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <new>
#include <optional>

#include "chess/notation/ktCoordinateMove.h"
#include "common/quote.hpp"
#include "tools/perft/perft.hpp"
#include "tools/uci/uci_bench.hpp"

namespace varnel::uci {
namespace {

// The bound optionChange checks; handleUci spells the same 3 out in its option line, so both
// change together.
constexpr int kMaxDifficulty = 3;
// What one search thread holds (its copy of the board, its move buffers and what its stack
// touches), with room to spare; the transposition table is shared and counted by Hash.
constexpr std::int64_t kBytesPerThread = std::int64_t{1} << 20;
// The transposition table's size by default, in megabytes.
constexpr int kDefaultHash = 16;
// The most lines "go" reports at each depth (a position has fewer legal moves).
constexpr int kMaxMultiPv = 256;
constexpr int kMaxMoveOverheadMs = 5000;

// Both bounds are included. from_chars takes no leading space or plus sign and reports overflow
// through ec; the check of end refuses trailing text, so "12x" gives nothing instead of 12.
std::optional<int> parseInt(std::string_view text, int min, int max) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<bool> parseCheck(std::string_view text) {
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

std::string lower(std::string_view text) {
    std::string lower(text);
    // tolower is undefined for negative values other than EOF, and a plain char can be negative.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

// Counts the cores in the affinity mask: a process pinned to 2 of 16 gets 2. The fallback may
// report 0 for "unknown", and the result must be at least 1 because maxThreads uses it as the
// upper bound of a clamp.
int UciSession::defaultThreads() {
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) return std::max(1, CPU_COUNT(&cpus));
    return std::max(1u, std::thread::hardware_concurrency());
}

int UciSession::maxThreads() {
    // Half of the memory free now, so that the searches never push the machine into swapping.
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // With 12 MiB free, half is 6 MiB and 6 threads fit, or fewer if there are fewer cores. A
    // failed sysconf counts as memory for one thread.
    const std::int64_t memory =
        pages > 0 && pageSize > 0 ? std::int64_t{pages} * pageSize / 2 : kBytesPerThread;
    return static_cast<int>(
        std::clamp<std::int64_t>(memory / kBytesPerThread, 1, defaultThreads()));
}

int UciSession::maxHash() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    const std::int64_t half = pages > 0 && pageSize > 0 ? std::int64_t{pages} * pageSize / 2 : 0;
    // The shift by 20 gives megabytes: 12 GiB of memory makes 6144, which bit_floor lowers to
    // 4096. The lower bound of 1 covers a failed sysconf.
    return static_cast<int>(std::bit_floor(
        static_cast<std::uint64_t>(std::clamp<std::int64_t>(half >> 20, 1, 1 << 20))));
}

UciSession::UciSession(Output output)
    : output_(std::move(output)), hashMegabytes_(std::min(kDefaultHash, maxHash())) {
    settings_.threads = std::min(defaultThreads(), maxThreads());
}

// Destroying a joinable std::thread ends the program, and the job uses members through this.
UciSession::~UciSession() {
    stopJob();
}

// output_ runs with the mutex held, so it must not lead back into reply, which would lock the same
// mutex twice.
void UciSession::reply(std::string_view line) {
    std::lock_guard lock(outputMutex_);
    output_(line);
}

bool UciSession::handleLine(std::string_view line) {
    const UciCommand command = parseUciCommand(line);
    switch (command.kind) {
        case CommandKind::Empty:
            break;
        case CommandKind::Uci:
            handleUci();
            break;
        case CommandKind::Debug:
            debug_ = command.debugOn;
            break;
        case CommandKind::IsReady:
            reply("readyok");
            break;
        case CommandKind::UciNewGame:
            stopJob();
            board_ = ktBoard();
            if (table_) table_->clear();  // the new game owes nothing to the last one
            break;
        case CommandKind::Position:
            handlePosition(command);
            break;
        case CommandKind::Go:
            handleGo(command);
            break;
        case CommandKind::Stop:
            stopJob();
            break;
        case CommandKind::PonderHit:
            // The search goes on, now under its time limits, which count from here.
            control_.limitsFrom = Clock::now().time_since_epoch().count();
            // Cleared after limitsFrom is set: a search that sees pondering end must find the new
            // start time. In the other order, a hit after 30 s could be read as 30 s already
            // spent.
            control_.pondering = false;
            break;
        case CommandKind::Quit:
            stopJob();
            return false;
        case CommandKind::SetOption:
            handleSetOption(command);
            break;
        case CommandKind::Register:
            // Nothing to register: every name and code is welcome.
            reply("registration checking");
            reply("registration ok");
            break;
        case CommandKind::Bench:
            handleBench(command);
            break;
        case CommandKind::Unknown:
        case CommandKind::Malformed:
            reply("info string error: " + command.error);
            break;
    }
    return true;
}

void UciSession::stopJob() {
    if (!worker_.joinable()) return;
    control_.stop = true;
    joinJob();
}

// Sets no stop flag, so after "go infinite" it would block: the "stop" has to come through
// handleLine.
void UciSession::waitForJob() {
    if (worker_.joinable()) joinJob();
}

// A finished job stays joinable until it is joined. That case is settled here, which also applies
// the queued options before the caller goes on.
bool UciSession::jobRunning() {
    if (!worker_.joinable()) return false;
    if (!jobDone_.load()) return true;
    joinJob();
    return false;
}

// Needs a joinable worker_, which the callers check. The queued changes run after the join, when
// no job uses the settings or the table.
void UciSession::joinJob() {
    worker_.join();
    for (const auto& [name, change] : pendingOptions_) change();
    pendingOptions_.clear();
}

void UciSession::startJob(std::function<void()> job) {
    // Assigning to a joinable std::thread ends the program, so the old job is joined first.
    // Clearing stop before that join could hide it from the old job, and clearing jobDone_ after
    // the new thread starts could overwrite the true of a short job.
    stopJob();
    control_.stop = false;
    jobDone_ = false;
    worker_ = std::thread([this, job = std::move(job)] {
        job();
        jobDone_ = true;
    });
}

// The ranges must agree with optionChange, and the defaults with SearchSettings and the
// constructor; those written as plain text have to be kept in step by hand.
void UciSession::handleUci() {
    reply("id name Varnel " VARNEL_VERSION);
    reply("id author the Varnel developers");
    reply("option name Difficulty type spin default 3 min 0 max 3");
    reply("option name Threads type spin default " +
          std::to_string(std::min(defaultThreads(), maxThreads())) + " min 1 max " +
          std::to_string(maxThreads()));
    reply("option name Hash type spin default " +
          std::to_string(std::min(kDefaultHash, maxHash())) + " min 1 max " +
          std::to_string(maxHash()));
    reply("option name MultiPV type spin default 1 min 1 max " + std::to_string(kMaxMultiPv));
    reply("option name Ponder type check default false");
    reply("option name Move Overhead type spin default " +
          std::to_string(SearchSettings{}.moveOverheadMs) + " min 0 max " +
          std::to_string(kMaxMoveOverheadMs));
    reply("option name ShowRootValues type check default false");
    reply("option name PerftEachPromotion type check default false");
    reply("uciok");
}

void UciSession::handleSetOption(const UciCommand& command) {
    // Made before looking at the job, so a bad value is answered even during a search. An empty
    // function means refused; Ponder returns one that does nothing, which still counts as
    // accepted.
    std::function<void()> change = optionChange(command);
    if (!change) return;
    if (!jobRunning()) return change();
    // The running job reads the options and searches the table: they change once it is over,
    // each to the last value given.
    const std::string name = lower(command.optionName);
    auto same = std::find_if(pendingOptions_.begin(), pendingOptions_.end(),
                             [&](const auto& pending) { return pending.first == name; });
    // Hash 64 and then Hash 128 during one search leave a single entry, and just the 128 MB table
    // is made.
    if (same != pendingOptions_.end()) {
        same->second = std::move(change);
    } else {
        pendingOptions_.emplace_back(name, std::move(change));
    }
}

std::function<void()> UciSession::optionChange(const UciCommand& command) {
    const std::string name = lower(command.optionName);
    if (name == "difficulty") {
        if (auto v = parseInt(command.optionValue, 0, kMaxDifficulty))
            return [this, v = *v] { settings_.difficulty = v; };
    } else if (name == "threads") {
        if (auto v = parseInt(command.optionValue, 1, maxThreads()))
            return [this, v = *v] { settings_.threads = v; };
    } else if (name == "hash") {
        if (auto v = parseInt(command.optionValue, 1, maxHash())) {
            // For 100 this gives 64. Rounding before resizeTable lets a repeated Hash 100 match
            // hashMegabytes_ and keep the table's contents.
            const auto taken = static_cast<int>(std::bit_floor(static_cast<unsigned>(*v)));
            if (taken != *v) {
                reply("info string Hash " + std::to_string(*v) + " MB: the table takes " +
                      std::to_string(taken) + " MB, a power of two");
            }
            return [this, taken] { resizeTable(taken); };
        }
    } else if (name == "multipv") {
        if (auto v = parseInt(command.optionValue, 1, kMaxMultiPv))
            return [this, v = *v] { settings_.multiPv = v; };
    } else if (name == "move overhead") {
        if (auto v = parseInt(command.optionValue, 0, kMaxMoveOverheadMs))
            return [this, v = *v] { settings_.moveOverheadMs = v; };
    } else if (name == "ponder") {
        // Declared so that a GUI offers pondering; "go ponder" needs nothing set beforehand.
        if (parseCheck(command.optionValue)) return [] {};
    } else if (name == "showrootvalues") {
        if (auto v = parseCheck(command.optionValue))
            return [this, v = *v] { settings_.showRootValues = v; };
    } else if (name == "perfteachpromotion") {
        if (auto v = parseCheck(command.optionValue))
            return [this, v = *v] { perftEachPromotion_ = v; };
    } else {
        reply("info string error: unknown option " + common::quotedInput(command.optionName));
        return {};
    }
    reply("info string error: bad value " + common::quotedInput(command.optionValue) +
          " for option " + common::quotedInput(command.optionName));
    return {};
}

void UciSession::resizeTable(int megabytes) {
    // The table in use already has that size: it keeps what it holds.
    if (table_ && megabytes == hashMegabytes_) return;
    try {
        // The new table is built before it replaces the old one, so a failed allocation changes
        // nothing; for a moment memory must hold both.
        table_ = ktTranspositionTable::ofMegabytes(static_cast<std::size_t>(megabytes));
        hashMegabytes_ = megabytes;
    } catch (const std::bad_alloc&) {
        reply("info string error: no memory for a Hash of " + std::to_string(megabytes) +
              " MB; the table keeps its " + std::to_string(hashMegabytes_) + " MB");
    }
}

ktTranspositionTable& UciSession::table() {
    // Made at the first search, not at start: a GUI starts its engines often, and searches
    // with them less often.
    if (!table_)
        table_ = ktTranspositionTable::ofMegabytes(static_cast<std::size_t>(hashMegabytes_));
    return *table_;
}

void UciSession::handlePosition(const UciCommand& command) {
    stopJob();
    // Built aside and stored at the end, so a bad FEN leaves board_ alone too, though the running
    // job has already been stopped.
    ktBoard board;
    if (command.fen) {
        std::string error;
        std::optional<ktBoard> parsed = ktBoard::fromFen(*command.fen, error);
        if (!parsed) return reply("info string error: bad FEN: " + error);
        board = std::move(*parsed);
    }
    // The whole command is refused on a bad move, so the previous position stays in force.
    for (const std::string& text : command.moves) {
        // Read against the board with the earlier moves already made.
        const std::optional<ktPlainMove> move = ktReadCoordinateMove(board, lowerPromotion(text));
        if (!move) {
            return reply("info string error: illegal or malformed move " +
                         common::quotedInput(text));
        }
        ktMakeCoordinateMove(board, *move);
    }
    board_ = std::move(board);
}

void UciSession::handleGo(const UciCommand& command) {
    // Must come before the settings and the table are read, as the join may apply queued options.
    stopJob();
    // Not fatal: the job still starts, with the limits in command.go.
    if (!command.error.empty()) reply("info string error: " + command.error);
    const GoLimits limits = command.go;
    const ktBoard board = board_;
    if (limits.perft) {
        // Passes the address of the stop flag, so that a stop given later can reach a count under
        // way.
        const perft::PerftOptions options{perftEachPromotion_, &control_.stop};
        return startJob([this, board, depth = *limits.perft, options] {
            ktBoard counted = board;
            // Depth 0 counts the position itself, hence 1; otherwise the total is the sum over the
            // root moves.
            std::uint64_t total = depth == 0 ? 1 : 0;
            for (const auto& [move, count] : perft::perftDivide(counted, depth, options)) {
                if (control_.stop.load()) break;  // that count is cut short
                reply(ktCoordinateText(counted, move) + ": " + std::to_string(count));
                total += count;
            }
            if (control_.stop.load()) return reply("info string perft stopped");
            reply("info string perft " + std::to_string(depth) + " nodes " + std::to_string(total));
        });
    }
    ktTranspositionTable& table = this->table();  // made before the limits begin to count
    // Set after the old job's join and before the new thread starts, so neither search sees them
    // change midway.
    control_.pondering = limits.ponder;
    control_.limitsFrom = Clock::now().time_since_epoch().count();
    // The table can be shared by reference because it is replaced or cleared only after a join.
    startJob([this, board, limits, settings = settings_, &table] {
        runGo(board, limits, settings, control_, table,
              [this](std::string_view line) { reply(line); });
    });
}

// Gets a depth, the stop flag and the reply sink; the session's position, settings and table are
// not passed in.
void UciSession::handleBench(const UciCommand& command) {
    startJob([this, depth = command.benchDepth.value_or(kBenchDepth)] {
        runBench(depth, control_.stop, [this](std::string_view line) { reply(line); });
    });
}

}  // namespace varnel::uci

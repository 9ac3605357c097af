#include "tools/uci/uci_session.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "chess/ai/search/ktRootSearch.h"
#include "chess/notation/ktCoordinateMove.h"
#include "common/quote.hpp"
#include "tools/perft/perft.hpp"

namespace varnel::uci {
namespace {

constexpr int kMaxThreads = 256;
constexpr int kMaxDifficulty = 3;
// The end-game depth every difficulty searches with, as the game does.
constexpr std::uint8_t kEndGameDepth = 5;

int defaultThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(std::min<unsigned>(cores, kMaxThreads));
}

std::optional<int> parseInt(std::string_view text, int min, int max) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

std::string lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

UciSession::UciSession(Output output) : output_(std::move(output)), threads_(defaultThreads()) {}

UciSession::~UciSession() {
    stopSearch();
}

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
        case CommandKind::IsReady:
            reply("readyok");
            break;
        case CommandKind::UciNewGame:
            waitForSearch();
            board_ = ktBoard();
            break;
        case CommandKind::Position:
            handlePosition(command);
            break;
        case CommandKind::Go:
            handleGo(command);
            break;
        case CommandKind::Stop:
            stopSearch();
            break;
        case CommandKind::Quit:
            stopSearch();
            return false;
        case CommandKind::SetOption:
            handleSetOption(command);
            break;
        case CommandKind::Unknown:
        case CommandKind::Malformed:
            reply("info string error: " + command.error);
            break;
    }
    return true;
}

void UciSession::waitForSearch() {
    if (search_.joinable()) search_.join();
}

void UciSession::handleUci() {
    reply("id name Varnel " VARNEL_VERSION);
    reply("id author the Varnel developers");
    reply("option name Difficulty type spin default 3 min 0 max 3");
    reply("option name Threads type spin default " + std::to_string(defaultThreads()) +
          " min 1 max " + std::to_string(kMaxThreads));
    reply("option name ShowRootValues type check default false");
    reply("uciok");
}

void UciSession::handleSetOption(const UciCommand& command) {
    const std::string name = lower(command.optionName);
    if (name == "difficulty") {
        if (auto v = parseInt(command.optionValue, 0, kMaxDifficulty))
            return void(difficulty_ = *v);
    } else if (name == "threads") {
        if (auto v = parseInt(command.optionValue, 1, kMaxThreads)) return void(threads_ = *v);
    } else if (name == "showrootvalues") {
        if (command.optionValue == "true" || command.optionValue == "false") {
            return void(showRootValues_ = command.optionValue == "true");
        }
    } else {
        return reply("info string error: unknown option " +
                     common::quotedInput(command.optionName));
    }
    reply("info string error: bad value " + common::quotedInput(command.optionValue) +
          " for option " + common::quotedInput(command.optionName));
}

void UciSession::handlePosition(const UciCommand& command) {
    // A GUI stops a search before it sends a new position; a script may not, so the running
    // search ends on its own and reports first.
    waitForSearch();
    ktBoard board;
    if (command.fen) {
        std::string error;
        std::optional<ktBoard> parsed = ktBoard::fromFen(*command.fen, error);
        if (!parsed) return reply("info string error: bad FEN: " + error);
        board = std::move(*parsed);
    }
    // The whole command is refused on a bad move, so the previous position stays in force.
    for (const std::string& text : command.moves) {
        const std::optional<ktCoordinateMove> move = ktReadCoordinateMove(board, text);
        if (!move) {
            return reply("info string error: illegal or malformed move " +
                         common::quotedInput(text));
        }
        ktMakeCoordinateMove(board, *move);
    }
    board_ = std::move(board);
}

void UciSession::handleGo(const UciCommand& command) {
    waitForSearch();
    if (command.perft) {
        ktBoard board = board_;
        std::uint64_t total = 0;
        for (const auto& [move, count] : perft::perftDivide(board, *command.perft)) {
            reply(ktCoordinateText(board, move) + ": " + std::to_string(count));
            total += count;
        }
        if (*command.perft == 0) total = 1;
        return reply("info string perft " + std::to_string(*command.perft) + " nodes " +
                     std::to_string(total));
    }
    ktSearchDepths depths;
    int reported;
    if (command.depth) {
        // A depth counts the plies after the root move, so "depth N" searches N-1 below it.
        const auto below = static_cast<std::uint8_t>(*command.depth - 1);
        depths = {below, below, below};
        reported = *command.depth;
    } else {
        // Difficulty 0..3 searches 1..4 plies below the root move, and 5 near the end.
        const auto below = static_cast<std::uint8_t>(difficulty_ + 1);
        depths = {below, below, kEndGameDepth};
        reported = 0;
    }
    stop_ = false;
    search_ = std::thread(&UciSession::search, this, board_, depths, reported);
}

void UciSession::search(ktBoard board, ktSearchDepths depths, int reportedDepth) {
    const bool white = board.whiteTurnToMove();
    ktBoard::MoveList moves = board.findStrictLegalMoves(white);
    if (moves.empty()) {
        reply("info string no legal move");
        return reply("bestmove 0000");
    }
    const auto start = std::chrono::steady_clock::now();
    ktRootSearchStats stats;
    if (moves.size() >= 2) {
        // Unsearched moves keep this mark, so a stopped search picks among the searched ones.
        for (const auto& m : moves) m->val = INT32_MIN;
        stats = ktSearchRootMoves(board, moves, white, depths, threads_, stop_);
        if (stats.stopped) {
            std::erase_if(moves, [](const auto& m) { return m->val == INT32_MIN; });
            if (moves.empty()) moves = board.findStrictLegalMoves(white);
        }
        ktSortMovesOnBoardValue(moves, white);
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    const std::int64_t ms = elapsed.count();
    const std::int64_t nps = ms > 0 ? static_cast<std::int64_t>(stats.nodes * 1000 / ms) : 0;
    int depth = reportedDepth;
    if (depth == 0) {
        for (const auto& m : moves)
            depth = std::max(depth, ktChooseDepth(moves.size(), m->positionalVal, depths) + 1);
    }
    // Values are White's, in thousandths of a pawn; UCI wants the mover's, in hundredths.
    const std::int32_t best = moves.front()->val;
    const std::int64_t cp = (white ? best : -std::int64_t{best}) / 10;
    reply("info depth " + std::to_string(depth) + " nodes " + std::to_string(stats.nodes) +
          " nps " + std::to_string(nps) + " time " + std::to_string(ms) + " score cp " +
          std::to_string(cp));
    if (showRootValues_) {
        for (const auto& m : moves) {
            reply("info string root " + ktCoordinateText(board, ktToPlain(*m)) + " " +
                  std::to_string(m->val));
        }
    }
    reply("bestmove " + ktCoordinateText(board, ktToPlain(*moves.front())));
}

void UciSession::stopSearch() {
    if (!search_.joinable()) return;
    stop_ = true;
    search_.join();
}

}  // namespace varnel::uci

#include "tools/uci/uci_session.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "chess/ai/search/ktRootSearch.h"
#include "tools/perft/perft.h"

namespace varnel::uci {
namespace {

constexpr int kMaxThreads = 256;
constexpr int kMaxDifficulty = 3;
// The end-game depth every difficulty searches with, as the game does.
constexpr std::uint8_t kEndGameDepth = 5;

int DefaultThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(std::min<unsigned>(cores, kMaxThreads));
}

std::optional<int> ParseInt(std::string_view text, int min, int max) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

UciSession::UciSession(Output output) : _output(std::move(output)), _threads(DefaultThreads()) {}

UciSession::~UciSession() {
    StopSearch();
}

void UciSession::Reply(std::string_view line) {
    std::lock_guard lock(_outputMutex);
    _output(line);
}

bool UciSession::HandleLine(std::string_view line) {
    const UciCommand command = ParseUciCommand(line);
    switch (command.kind) {
        case CommandKind::Empty:
            break;
        case CommandKind::Uci:
            HandleUci();
            break;
        case CommandKind::IsReady:
            Reply("readyok");
            break;
        case CommandKind::UciNewGame:
            WaitForSearch();
            _board = ktBoard();
            break;
        case CommandKind::Position:
            HandlePosition(command);
            break;
        case CommandKind::Go:
            HandleGo(command);
            break;
        case CommandKind::Stop:
            StopSearch();
            break;
        case CommandKind::Quit:
            StopSearch();
            return false;
        case CommandKind::SetOption:
            HandleSetOption(command);
            break;
        case CommandKind::Unknown:
        case CommandKind::Malformed:
            Reply("info string error: " + command.error);
            break;
    }
    return true;
}

void UciSession::WaitForSearch() {
    if (_search.joinable()) _search.join();
}

void UciSession::HandleUci() {
    Reply("id name Varnel " VARNEL_VERSION);
    Reply("id author the Varnel developers");
    Reply("option name Difficulty type spin default 3 min 0 max 3");
    Reply("option name Threads type spin default " + std::to_string(DefaultThreads()) +
          " min 1 max " + std::to_string(kMaxThreads));
    Reply("option name ShowRootValues type check default false");
    Reply("uciok");
}

void UciSession::HandleSetOption(const UciCommand& command) {
    const std::string name = Lower(command.optionName);
    if (name == "difficulty") {
        if (auto v = ParseInt(command.optionValue, 0, kMaxDifficulty))
            return void(_difficulty = *v);
    } else if (name == "threads") {
        if (auto v = ParseInt(command.optionValue, 1, kMaxThreads)) return void(_threads = *v);
    } else if (name == "showrootvalues") {
        if (command.optionValue == "true" || command.optionValue == "false") {
            return void(_showRootValues = command.optionValue == "true");
        }
    } else {
        return Reply("info string error: unknown option '" + command.optionName + "'");
    }
    Reply("info string error: bad value '" + command.optionValue + "' for option " +
          command.optionName);
}

void UciSession::HandlePosition(const UciCommand& command) {
    // A GUI stops a search before it sends a new position; a script may not, so the running
    // search ends on its own and reports first.
    WaitForSearch();
    ktBoard board;
    if (command.fen) {
        std::string error;
        std::optional<ktBoard> parsed = ktBoard::fromFen(*command.fen, error);
        if (!parsed) return Reply("info string error: bad FEN: " + error);
        board = std::move(*parsed);
    }
    // The whole command is refused on a bad move, so the previous position stays in force.
    for (const std::string& text : command.moves) {
        char promotion = 0;
        const std::optional<ktPlainMove> move = findMoveByText(board, text, promotion);
        if (!move) return Reply("info string error: illegal or malformed move '" + text + "'");
        board.move(ktToRecord(*move));
        // The board always makes a queen; another chosen piece replaces it, as in the game.
        const int chosen = promotion == 'r' ? 2 : promotion == 'n' ? 3 : promotion == 'b' ? 4 : 0;
        if (chosen != 0 && std::abs(board.squares[move->to]) == 5) {
            board.squares[move->to] =
                static_cast<std::int8_t>(board.squares[move->to] > 0 ? chosen : -chosen);
        }
    }
    _board = std::move(board);
}

void UciSession::HandleGo(const UciCommand& command) {
    WaitForSearch();
    if (command.perft) {
        ktBoard board = _board;
        std::uint64_t total = 0;
        for (const auto& [move, count] : perftDivide(board, *command.perft)) {
            Reply(coordinateText(board, move) + ": " + std::to_string(count));
            total += count;
        }
        if (*command.perft == 0) total = 1;
        return Reply("info string perft " + std::to_string(*command.perft) + " nodes " +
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
        const auto below = static_cast<std::uint8_t>(_difficulty + 1);
        depths = {below, below, kEndGameDepth};
        reported = 0;
    }
    _stop = false;
    _search = std::thread(&UciSession::Search, this, _board, depths, reported);
}

void UciSession::Search(ktBoard board, ktSearchDepths depths, int reportedDepth) {
    const bool white = board.whiteTurnToMove();
    ktBoard::MoveList moves = board.findStrictLegalMoves(white);
    if (moves.empty()) {
        Reply("info string no legal move");
        return Reply("bestmove 0000");
    }
    const auto start = std::chrono::steady_clock::now();
    ktRootSearchStats stats;
    if (moves.size() >= 2) {
        // Unsearched moves keep this mark, so a stopped search picks among the searched ones.
        for (const auto& m : moves) m->val = INT32_MIN;
        stats = ktSearchRootMoves(board, moves, white, depths, _threads, _stop);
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
    Reply("info depth " + std::to_string(depth) + " nodes " + std::to_string(stats.nodes) +
          " nps " + std::to_string(nps) + " time " + std::to_string(ms) + " score cp " +
          std::to_string(cp));
    if (_showRootValues) {
        for (const auto& m : moves) {
            Reply("info string root " + coordinateText(board, ktToPlain(*m)) + " " +
                  std::to_string(m->val));
        }
    }
    Reply("bestmove " + coordinateText(board, ktToPlain(*moves.front())));
}

void UciSession::StopSearch() {
    if (!_search.joinable()) return;
    _stop = true;
    _search.join();
}

}  // namespace varnel::uci

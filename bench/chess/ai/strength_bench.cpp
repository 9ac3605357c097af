// A match between two UCI engines, to measure the computer opponent's strength against another
// program (bench/chess/ai/strength.sh runs the usual ones). Each opening, a few random plies
// from a seeded generator, is played twice with the colours swapped; the rules board judges
// every move, mate, stalemate, threefold repetition and the fifty-move rule, and a game that
// reaches the ply limit is a draw.
//
//   varnel-strength-bench --engine PATH --opponent PATH [--games N] [--parallel N]
//       [--engine-go "go movetime 100"] [--opponent-go "go movetime 100"]
//       [--engine-option NAME=VALUE]... [--opponent-option NAME=VALUE]... [--seed N]
//
// Prints one line per game and the engine's score, the Elo difference that score means, and the
// threefold repetitions the engine completed while its own score said it was 300 centipawns or
// more ahead.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "chess/logic/ktBoard.h"
#include "chess/notation/ktCoordinateMove.h"

extern char** environ;

namespace {

constexpr int kOpeningPlies = 4;
constexpr int kMostPlies = 400;
constexpr long long kAhead = 300;          // centipawns
constexpr long long kMate = 100000;        // a mate's score, in centipawns
constexpr int kMoveTimeoutMs = 60 * 1000;  // an engine that says nothing for this long loses

struct EngineSpec {
    std::string path;
    std::vector<std::string> options;  // NAME=VALUE
    std::string go = "go movetime 100";

    std::string describe() const {
        std::string text = path + " (" + go;
        for (const std::string& option : options) text += ", " + option;
        return text + ")";
    }
};

// One engine process, spoken to through pipes.
class UciProcess {
  public:
    explicit UciProcess(const EngineSpec& spec) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char* argv[] = {const_cast<char*>(spec.path.c_str()), nullptr};
        if (posix_spawn(&pid_, spec.path.c_str(), &actions, nullptr, argv, environ) != 0)
            throw std::runtime_error("cannot start " + spec.path);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        toEngine_ = in[1];
        fromEngine_ = out[0];
        send("uci");
        waitFor("uciok");
        for (const std::string& option : spec.options) {
            const std::size_t equals = option.find('=');
            send("setoption name " + option.substr(0, equals) + " value " +
                 option.substr(equals + 1));
        }
        send("isready");
        waitFor("readyok");
    }
    ~UciProcess() {
        send("quit");
        close(toEngine_);
        close(fromEngine_);
        waitpid(pid_, nullptr, 0);
    }
    UciProcess(const UciProcess&) = delete;
    UciProcess& operator=(const UciProcess&) = delete;

    void send(const std::string& line) {
        const std::string text = line + "\n";
        if (write(toEngine_, text.data(), text.size()) < 0) return;  // it has gone: reads fail
    }

    // The next line, or none when the engine ended or stayed silent too long.
    std::optional<std::string> readLine() {
        for (;;) {
            if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return line;
            }
            pollfd wait{fromEngine_, POLLIN, 0};
            if (poll(&wait, 1, kMoveTimeoutMs) <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t got = read(fromEngine_, chunk, sizeof chunk);
            if (got <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }

    bool waitFor(const std::string& word) {
        while (const std::optional<std::string> line = readLine()) {
            if (*line == word) return true;
        }
        return false;
    }

  private:
    pid_t pid_ = 0;
    int toEngine_ = -1, fromEngine_ = -1;
    std::string buffer_;
};

// What an engine answered to one go: its move ("" when it gave none) and its last score.
struct Answer {
    std::string move;
    long long score = 0;  // centipawns from its own side
};

Answer think(UciProcess& engine, const std::string& moves, const std::string& go) {
    engine.send("position startpos" + (moves.empty() ? "" : " moves" + moves));
    engine.send(go);
    Answer answer;
    while (const std::optional<std::string> line = engine.readLine()) {
        if (line->rfind("bestmove ", 0) == 0) {
            answer.move = line->substr(9, line->find(' ', 9) - 9);
            break;
        }
        if (const std::size_t at = line->find(" score cp "); at != std::string::npos) {
            answer.score = std::stoll(line->substr(at + 10));
        } else if (const std::size_t mate = line->find(" score mate "); mate != std::string::npos) {
            answer.score = std::stoll(line->substr(mate + 12)) > 0 ? kMate : -kMate;
        }
    }
    return answer;
}

struct GameResult {
    double engineScore = 0.5;      // 1 a win for the engine, 0 a loss
    bool repetitionAhead = false;  // the engine completed a threefold repetition while ahead
    std::string ending;
    int plies = 0;
};

GameResult playGame(const EngineSpec& engineSpec, const EngineSpec& opponentSpec, bool engineWhite,
                    unsigned openingSeed) {
    UciProcess engine(engineSpec), opponent(opponentSpec);
    engine.send("ucinewgame");
    opponent.send("ucinewgame");
    std::mt19937 random(openingSeed);
    ktBoard board;
    std::string moves;
    GameResult result;
    for (int ply = 0; ply < kMostPlies; ++ply) {
        result.plies = ply;
        const bool white = board.whiteTurnToMove();
        const bool engineMoves = white == engineWhite;
        Answer answer;
        if (ply < kOpeningPlies) {
            const ktBoard::MoveList legal = board.findStrictLegalMoves(white);
            answer.move = ktCoordinateText(board, ktToPlain(*legal[random() % legal.size()]));
        } else {
            answer = engineMoves ? think(engine, moves, engineSpec.go)
                                 : think(opponent, moves, opponentSpec.go);
        }
        const std::optional<ktPlainMove> move = ktReadCoordinateMove(board, answer.move);
        if (!move) {
            result.engineScore = engineMoves ? 0 : 1;
            result.ending = "illegal or no move \"" + answer.move + "\" by the " +
                            (engineMoves ? "engine" : "opponent");
            return result;
        }
        ktMakeCoordinateMove(board, *move);
        moves += " " + answer.move;
        const ktPositionState state = board.positionState();
        if (state == ktPositionState::Checkmate) {
            result.engineScore = engineMoves ? 1 : 0;
            result.ending = "mate";
            return result;
        }
        if (state == ktPositionState::Stalemate) {
            result.ending = "stalemate";
            return result;
        }
        if (board.threefoldRepetition()) {
            result.ending = "threefold repetition";
            result.repetitionAhead = engineMoves && answer.score >= kAhead;
            return result;
        }
        if (board.fiftyMoveRule()) {
            result.ending = "fifty moves";
            return result;
        }
    }
    result.ending = "ply limit";
    return result;
}

int usage() {
    std::fprintf(stderr,
                 "usage: varnel-strength-bench --engine PATH --opponent PATH [--games N] "
                 "[--parallel N] [--engine-go GO] [--opponent-go GO] [--engine-option N=V]... "
                 "[--opponent-option N=V]... [--seed N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    EngineSpec engine, opponent;
    int games = 20, parallel = 1;
    unsigned seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        if (arg == "--engine") {
            engine.path = value;
        } else if (arg == "--opponent") {
            opponent.path = value;
        } else if (arg == "--engine-go") {
            engine.go = value;
        } else if (arg == "--opponent-go") {
            opponent.go = value;
        } else if (arg == "--engine-option" && value.find('=') != std::string::npos) {
            engine.options.push_back(value);
        } else if (arg == "--opponent-option" && value.find('=') != std::string::npos) {
            opponent.options.push_back(value);
        } else if (arg == "--games") {
            games = std::max(1, std::atoi(value.c_str()));
        } else if (arg == "--parallel") {
            parallel = std::max(1, std::atoi(value.c_str()));
        } else if (arg == "--seed") {
            seed = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
        } else {
            return usage();
        }
    }
    if (engine.path.empty() || opponent.path.empty()) return usage();
    signal(SIGPIPE, SIG_IGN);  // an engine that dies ends its game, not the match

    std::atomic<int> next{0};
    std::mutex printing;
    double score = 0;
    int wins = 0, draws = 0, losses = 0, repetitionsAhead = 0;
    auto worker = [&] {
        for (int game; (game = next++) < games;) {
            // Game 2k and 2k+1 share their opening, the engine White in the first.
            const bool engineWhite = game % 2 == 0;
            const GameResult r = playGame(engine, opponent, engineWhite,
                                          seed * 7919u + static_cast<unsigned>(game / 2));
            std::lock_guard lock(printing);
            score += r.engineScore;
            wins += r.engineScore == 1;
            draws += r.engineScore == 0.5;
            losses += r.engineScore == 0;
            repetitionsAhead += r.repetitionAhead;
            std::printf("game %3d engine %s: %s after %d plies, engine scores %.1f%s\n", game + 1,
                        engineWhite ? "white" : "black", r.ending.c_str(), r.plies + 1,
                        r.engineScore, r.repetitionAhead ? " (repeated while ahead)" : "");
            std::fflush(stdout);
        }
    };
    std::vector<std::thread> pool;
    for (int i = 0; i < parallel; ++i) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();

    const double share = score / games;
    const double clamped = std::clamp(share, 0.5 / games, 1 - 0.5 / games);
    std::printf(
        "engine %s against %s: %d games, +%d =%d -%d, score %.1f/%d (%.1f%%), "
        "Elo difference %+.0f; threefold repetitions completed while %lld cp ahead: %d\n",
        engine.describe().c_str(), opponent.describe().c_str(), games, wins, draws, losses, score,
        games, 100 * share, -400 * std::log10(1 / clamped - 1), kAhead, repetitionsAhead);
    return 0;
}

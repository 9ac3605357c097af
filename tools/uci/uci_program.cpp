/*
 * Turns the command line into one of two modes and returns the exit status. With no arguments it
 * feeds input lines to a single UciSession until the session declines to go on or the input ends.
 * A benchmark goes through that same session as a text command, so both modes share one path and
 * one output callback. Help and version text go to out, while complaints about arguments go to err
 * with status 2.
 */
#include "tools/uci/uci_program.hpp"

#include <optional>

#include "common/quote.hpp"
#include "tools/uci/uci_command.hpp"
#include "tools/uci/uci_session.hpp"

namespace varnel::uci {
namespace {

// The difficulty figures repeat the difficulty + 1 rule, kEndGameDepth and the 10-move threshold
// in uci_search.cpp, so they must change together.
constexpr const char* kHelp =
    "Usage: varnel-uci [--help] [--version] [bench [DEPTH]]\n"
    "Speaks the UCI protocol on standard input and output; closing the input stops a search\n"
    "and ends the program. 'bench' searches the fixed benchmark positions to DEPTH (default 5)\n"
    "on one thread, prints the node count that fingerprints the search, and exits.\n"
    "\n"
    "Commands: uci, debug on|off, isready, ucinewgame,\n"
    "  position startpos|fen <FEN> [moves <m>...], go, stop, ponderhit, quit,\n"
    "  setoption name <n> value <v> (during a search: checked at once, the last value of each\n"
    "  option taken when it ends), register, bench [DEPTH].\n"
    "A plain 'go' plays as the game does: Difficulty 0-3 searches 1-4 plies below each root\n"
    "move (5 with fewer than 10 moves). With limits, go searches one full-width depth after\n"
    "another and plays the best move of the last depth finished; there a shorter mate is\n"
    "always preferred and a position repeated from the game or the line is a draw.\n"
    "Every go ends with a bestmove: a limit out of range is brought into range.\n"
    "Honoured: infinite, ponder (until stop or ponderhit), depth, movetime, nodes (within 256 per "
    "thread), mate,\n"
    "wtime, btime, winc, binc, movestogo, searchmoves, perft. Position, ucinewgame and go\n"
    "during a search stop it first; info lines carry depth, seldepth, multipv, nodes, nps,\n"
    "hashfull, time, score cp or mate, pv, and currmove after a second.\n"
    "go perft N counts a promotion once, as the rules list it; the option PerftEachPromotion\n"
    "counts each of the four pieces, as perft tables do.\n"
    "Options: Difficulty, Threads (default: the cores this process may use; at most those,\n"
    "and what the free memory holds), Hash (the transposition table in MB, default 16, the\n"
    "largest power of two that fits; made at the first search, kept from search to search,\n"
    "cleared by ucinewgame), MultiPV (lines per depth), Ponder, Move Overhead (milliseconds\n"
    "kept back from each deadline), ShowRootValues, PerftEachPromotion.\n";

}  // namespace

int runUciProgram(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err) {
    // Flushed after each line, since a GUI reading through a pipe would otherwise wait on buffered
    // text. The callback holds out by reference, so out must outlive the session.
    UciSession session([&out](std::string_view line) { out << line << '\n' << std::flush; });
    // Each path through the body returns, so the first argument decides the mode; with none, the
    // body is skipped.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help") {
            out << kHelp;
            return 0;
        }
        if (args[i] == "--version") {
            // Literal concatenation: VARNEL_VERSION must expand to a string literal.
            out << "varnel-uci " VARNEL_VERSION "\n";
            return 0;
        }
        if (args[i] == "bench") {
            std::optional<int> depth;
            if (i + 1 < args.size()) {
                depth = parseBenchDepth(args[i + 1]);
                // With "bench 9" the depth is none, and with "bench 6 x" i + 2 is 2 of 3
                // arguments; both end with status 2 before any search.
                if (!depth || i + 2 < args.size()) {
                    err << "varnel-uci: " << kBenchDepthError << " (try --help)\n";
                    return 2;
                }
            }
            session.handleLine(depth ? "bench " + std::to_string(*depth) : "bench");
            // Returning destroys the local session, so the job is waited for first.
            session.waitForJob();
            return 0;
        }
        err << "varnel-uci: unknown argument " << common::quotedInput(args[i]) << " (try --help)\n";
        return 2;
    }
    std::string line;
    // A last line without a line break is still handled.
    while (std::getline(in, line)) {
        if (!session.handleLine(line)) return 0;
    }
    session.stopJob();  // the input has ended: stop as "stop" would, then leave
    return 0;
}

}  // namespace varnel::uci

// varnel-uci: the computer opponent as a UCI engine, for any chess GUI or match runner.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "tools/uci/uci_session.hpp"

namespace {

// The default bench depth of 5 stated here is kBenchDepth in uci_bench.hpp; the two have to change
// together.
const char* kHelp =
    "Usage: varnel-uci [--help] [--version] [bench [DEPTH]]\n"
    "Speaks the UCI protocol on standard input and output; closing the input stops a search\n"
    "and ends the program. 'bench' searches the fixed benchmark positions to DEPTH (default 5)\n"
    "on one thread, prints the node count that fingerprints the search, and exits.\n"
    "\n"
    "Commands: uci, debug on|off, isready, ucinewgame,\n"
    "  position startpos|fen <FEN> [moves <m>...], go, stop, ponderhit, quit,\n"
    "  setoption name <n> value <v> (during a search: checked at once, taken when it ends),\n"
    "  bench [DEPTH].\n"
    "A plain 'go' plays as the game does: Difficulty 0-3 searches 1-4 plies below each root\n"
    "move (5 with fewer than 10 moves). With limits, go searches one full-width depth after\n"
    "another and plays the best move of the last depth finished. Honoured: infinite, ponder\n"
    "(until stop or ponderhit), depth, movetime, nodes (within 256 per thread), mate,\n"
    "wtime, btime, winc, binc, movestogo, searchmoves, perft. Position, ucinewgame and go\n"
    "during a search stop it first; info lines carry depth, seldepth, nodes, nps, time,\n"
    "score cp or mate, pv, and currmove after a second.\n"
    "go perft N counts a promotion once, as the rules list it; the option PerftEachPromotion\n"
    "counts each of the four pieces, as perft tables do.\n"
    "Options: Difficulty, Threads (default: the cores this process may use; at most those,\n"
    "and what the free memory holds), Hash (the transposition table in MB, default 16, the\n"
    "largest power of two that fits; kept from search to search, cleared by ucinewgame),\n"
    "ShowRootValues, PerftEachPromotion.\n";

}  // namespace

// Feeds lines to one UciSession, either a single bench line built from the arguments or standard
// input line by line until the session declines to go on or the input ends.
int main(int argc, char** argv) {
    varnel::uci::UciSession session([](std::string_view line) {
        // Flushed after each line because output to a pipe is buffered, and a GUI would otherwise
        // wait for a reply still held here.
        std::cout << line << '\n' << std::flush;
    });
    // Every branch returns, so the first argument decides what happens; only bench looks at the
    // one after it.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            // The version is joined to the format by literal concatenation, so the macro must
            // expand to a string literal.
            std::printf("varnel-uci " VARNEL_VERSION "\n");
            return 0;
        }
        if (std::strcmp(argv[i], "bench") == 0) {
            std::string command = "bench";
            // The depth is passed on as text, unchecked here: the arguments "bench 6" become the
            // line "bench 6", just as it could be typed on standard input.
            if (i + 1 < argc) command += std::string(" ") + argv[i + 1];
            session.handleLine(command);
            // The wait lets the bench finish its replies before main returns and the session is
            // destroyed.
            session.waitForJob();
            return 0;
        }
        std::fprintf(stderr, "varnel-uci: unknown argument '%s' (try --help)\n", argv[i]);
        return 2;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        // A false result means the session is to end, so no further input is read.
        if (!session.handleLine(line)) return 0;
    }
    session.stopJob();  // the input has ended: stop as "stop" would, then leave
    return 0;
}

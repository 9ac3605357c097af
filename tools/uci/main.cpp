// varnel-uci: the computer opponent as a UCI engine, for any chess GUI or match runner.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "tools/uci/uci_session.hpp"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf(
                "Usage: varnel-uci [--help] [--version]\n"
                "Speaks the UCI protocol on standard input and output.\n"
                "Commands: uci, isready, ucinewgame, position startpos|fen <FEN> [moves <m>...],\n"
                "go [depth N | perft N], stop, setoption name <n> value <v>, quit.\n"
                "Options: Difficulty 0-3 (searches 1-4 plies below each root move, 5 with\n"
                "fewer than 10 moves), Threads, ShowRootValues.\n");
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("varnel-uci " VARNEL_VERSION "\n");
            return 0;
        }
        std::fprintf(stderr, "varnel-uci: unknown argument '%s' (try --help)\n", argv[i]);
        return 2;
    }
    varnel::uci::UciSession session([](std::string_view line) {
        std::cout << line << '\n' << std::flush;
    });
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!session.handleLine(line)) return 0;
    }
    session.waitForSearch();  // input ended: let a running search report its move
    return 0;
}

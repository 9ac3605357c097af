// The command line of `varnel`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/config.hpp"

namespace varnel::app {

// What the command line asked for.
struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;   // no window; frames of fixedStep seconds
    double fixedStep = 0;    // 0: real time (windowed), 1/60 (headless)
    std::string screenshot;  // render, save this PNG, quit
    std::string script;      // the command file to run
    int width = 1280, height = 720;
    bool preferEs = false;           // try OpenGL ES 3.0 first
    std::string launchAddress;       // an address the program was opened with
    std::string quickStart;          // "one-player" or "two-player": start that match at once
    std::vector<std::string> names;  // the two player names for --quick-start
    bool board2d = false;            // the flat 2D board and its own menu instead of the table
    std::string watch;               // a PGN file whose game the arms play at once
    int watchGame = 1;               // which game of that file, 1 the first
    Configuration config;            // the program's configuration
};

// Parses the arguments after the program name; the configuration's flags override `config`.
// On a mistake returns nothing and sets `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error,
                                    Configuration config = {});

// The --help text.
std::string usage();

}  // namespace varnel::app

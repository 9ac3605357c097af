// Running one of the programs from a test, as a user would, under the offscreen drivers.
#pragma once

#include <string>

namespace varnel::testing {

// What a program run gave.
struct ProgramRun {
    int exitCode = -1;   // -1 when it did not end normally
    std::string output;  // stdout and stderr together
};

// Runs `binary` with `arguments` (shell words) under the offscreen video and dummy audio
// drivers. The device settings live in `settingsFolder` (as $XDG_CONFIG_HOME), so that a test
// never reads or writes the user's own; empty gives a fresh folder for this run alone. The
// shell commands `setUp` run first.
ProgramRun runProgram(const std::string& binary, const std::string& arguments,
                      const std::string& settingsFolder = {}, const std::string& setUp = {});

// A new empty folder for settings, removed first if it was there.
std::string freshSettingsFolder();

}  // namespace varnel::testing

#include "tests/support/program_run.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>

namespace varnel::testing {

std::string freshSettingsFolder() {
    static int next = 0;
    const auto folder =
        std::filesystem::path(::testing::TempDir()) /
        ("varnel-settings-" + std::to_string(getpid()) + "-" + std::to_string(++next));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

ProgramRun runProgram(const std::string& binary, const std::string& arguments,
                      const std::string& settingsFolder, const std::string& setUp) {
    const std::string folder = settingsFolder.empty() ? freshSettingsFolder() : settingsFolder;
    // The program loads Mesa's GL driver, whose allocations the leak checker would report.
    // Online play goes to a port where nothing listens, unless `setUp` names the services: a
    // test never starts or reaches a service on the machine's default address. The painted
    // pictures the game keeps go beside its settings, not into the user's own cache.
    const std::string command = "VARNEL_SERVICES=http://127.0.0.1:9 " + setUp +
                                "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                                "ASAN_OPTIONS=detect_leaks=0 XDG_CONFIG_HOME='" +
                                folder + "' XDG_CACHE_HOME='" + folder + "/cache' " + binary + " " +
                                arguments + " 2>&1";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) run.output += buffer.data();
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace varnel::testing

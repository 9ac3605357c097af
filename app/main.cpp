// varnel: the 3D chess table.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_loop.hpp"
#include "app/options.hpp"
#include "platform/core/version.hpp"

int main(int argc, char** argv) {
    // Under a file-size limit a write then fails with EFBIG, which the game reports and survives,
    // instead of the signal ending it mid-save.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string error;
    const auto config = varnel::app::configurationFromEnvironment(error);
    if (!config) {
        std::fprintf(stderr, "varnel: %s\n", error.c_str());
        return 2;
    }
    const auto options =
        varnel::app::parseOptions(std::vector<std::string>(argv + 1, argv + argc), error, *config);
    if (!options) {
        std::fprintf(stderr, "varnel: %s\n%s", error.c_str(), varnel::app::usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(varnel::app::usage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("varnel %s\n", std::string(platform::applicationVersion()).c_str());
        return 0;
    }
    return varnel::app::runGame(*options);
}

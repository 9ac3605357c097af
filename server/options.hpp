// The command line of varnel-services.
#pragma once

#include <optional>
#include <string>

#include "server/service.hpp"

namespace services {

struct Options {
    ServiceConfig config;
    std::optional<HostPort> redis;
    std::string secretFile;
    bool help = false;
    bool version = false;
};

// Throws std::invalid_argument with a message for the user when the command line is wrong.
Options parseOptions(int argc, const char* const* argv);
std::string helpText();

}  // namespace services

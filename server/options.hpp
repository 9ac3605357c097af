// The command line of varnel-services.
#pragma once

#include <functional>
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

// The value of an environment variable, if it is set.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;
std::optional<std::string> processEnvironment(const std::string& name);
// VARNEL_SERVICES_MAX_LOBBY_NAME for --max-lobby-name: the variable that gives an option.
std::string environmentName(const std::string& flag);

// The options from `environment` and then the command line, which wins. Throws
// std::invalid_argument with a message for the user (naming the flag or the variable) when a
// value is wrong.
Options parseOptions(int argc, const char* const* argv,
                     const Environment& environment = processEnvironment);
std::string helpText();

}  // namespace services

// The rules' diagnostic lines (board dumps, notation replays) in the game's own log.
#pragma once

#include "platform/core/log.hpp"

namespace varnel::app {

// While it lives, the rules write their diagnostics into `log` instead of standard error, which
// stays their place in the command-line tools. Create it at start-up, before any search thread
// runs, and let it go before the log does.
class RulesLogRoute {
  public:
    explicit RulesLogRoute(platform::Log& log);
    ~RulesLogRoute();
    RulesLogRoute(const RulesLogRoute&) = delete;
    RulesLogRoute& operator=(const RulesLogRoute&) = delete;
};

}  // namespace varnel::app

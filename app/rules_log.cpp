/*
 * Sets a sink that holds the log by reference and replaces it with an empty one.
 */
#include "app/rules_log.hpp"

#include "chess/logic/ktDebugLog.h"

namespace varnel::app {

RulesLogRoute::RulesLogRoute(platform::Log& log) {
    ktSetDebugLogSink([&log](std::string_view line) { log.write(line); });
}

RulesLogRoute::~RulesLogRoute() {
    ktSetDebugLogSink({});
}

}  // namespace varnel::app

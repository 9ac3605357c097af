// Starting and stopping an instance of varnel-services.
#include "server/service.hpp"

#include <gtest/gtest.h>

#include "server/core/memory_store.hpp"

namespace services::testing {
namespace {

// A stop() that reached the HTTP server before its loop had started was ignored, and stop()
// then waited for that loop for ever. Repeated, since the window is a thread's start-up.
TEST(ServiceTest, AServiceStoppedRightAfterStartingStops) {
    ManualClock clock;
    MemoryStore store(clock);
    ServiceConfig config;
    config.listen = config.relayListen = {"127.0.0.1", 0};
    config.httpThreads = 1;
    for (int i = 0; i < 20; ++i) {
        Service service(config, store, clock);
        service.stop();
    }
}

}  // namespace
}  // namespace services::testing

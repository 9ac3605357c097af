// The relay's limits and timings (see Relay).
#pragma once

#include <chrono>
#include <cstddef>

#include "wire/relay_frames.hpp"

namespace services {

struct RelayOptions {
    std::size_t maxPayload = wire::DefaultMaxPayload;  // bytes of one frame's payload
    std::size_t maxQueuedBytes = 1024 * 1024;          // not yet acknowledged, per peer
    std::chrono::milliseconds pingInterval{2000};
    std::chrono::milliseconds silenceLimit{6000};   // nothing read for this long is a drop
    std::chrono::milliseconds resumeGrace{20'000};  // a dropped peer may come back this long
    std::chrono::milliseconds hostWait{60'000};     // a room whose host never came is freed
    // From connect to Welcome, however the bytes trickle in.
    std::chrono::milliseconds handshakeLimit{5000};
    int maxPerAddress = 32;  // open connections from one address
    int loops = 0;           // event loops, a thread each; 0: one per core it may run on
};

}  // namespace services

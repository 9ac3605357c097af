// One peer's connection to the relay, on a thread of its own: the handshake, sequence numbers
// and acknowledgements, pings, and the resume of a dropped connection within the grace period
// (frames not yet acknowledged go again, frames already received are not delivered twice).
// Events are called on the link's thread; NetworkManager hands them to the main thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/services/records.hpp"

namespace platform::services {

struct RelayTiming {
    std::chrono::milliseconds pingInterval{2000};
    std::chrono::milliseconds silenceLimit{6000};
    std::chrono::milliseconds resumeGrace{20'000};
    std::chrono::milliseconds retryInterval{250};
};

class RelayLink {
  public:
    struct Events {
        std::function<void(std::uint32_t ownId)> started;
        std::function<void(std::uint32_t peer)> peerConnected;
        std::function<void(std::uint32_t peer)> peerDisconnected;
        // The peer's connection dropped (`away`), or it resumed; a drop not resumed within the
        // relay's grace ends in peerDisconnected.
        std::function<void(std::uint32_t peer, bool away)> peerAway;
        std::function<void(std::uint32_t from, std::string payload)> received;
        // The link is over for good (refused, nothing listens at the relay, or not back within
        // the grace); not after close().
        std::function<void(const std::string& reason)> ended;
    };

    RelayLink(const RelayAllocation& place, RelayTiming timing, Events events);
    // Closes (see close()) and waits for the thread.
    ~RelayLink();

    // Queues a payload for `to` (any thread).
    void send(std::uint32_t to, std::string payload);
    // Leaves deliberately: what is queued goes out first, then the relay is told (any thread).
    void close();
    // Drops the socket as a lost network would; the link then resumes on its own, after `away`
    // when that is longer than the retry interval (any thread).
    void cutForTest(std::chrono::milliseconds away = {});

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform::services

// One running instance of varnel-services: the HTTP front, the relay and the lobby sweep, each on
// its own thread, over a store and a clock that the caller owns (tests pass a MemoryStore or a
// Redis store and a ManualClock).
#pragma once

#include <httplib.h>

#include <asio.hpp>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <string>
#include <thread>

#include "server/core/allocations.hpp"
#include "server/core/lobbies.hpp"
#include "server/core/tokens.hpp"
#include "server/http/api.hpp"
#include "server/relay/relay.hpp"

namespace services {

struct HostPort {
    std::string host;
    int port = 0;
};

struct ServiceConfig {
    HostPort listen{"127.0.0.1", 8470};
    HostPort relayListen{"127.0.0.1", 8471};
    HostPort publicRelay;      // empty host: the relay's own address
    std::string secret;        // empty: a random one for this run
    std::string advertFolder;  // empty: the built-in creatives
    std::chrono::seconds tokenLifetime{24 * 3600};
    std::chrono::seconds idleTimeout{10};
    int httpThreads = 8;
    LobbyOptions lobbies;
    AllocationOptions allocations;
    HttpLimits http;
    RelayOptions relay;
};

class Service {
  public:
    // Binds both ports and starts serving; throws when a port cannot be bound.
    Service(ServiceConfig config, Store& store, const Clock& clock);
    ~Service();

    int httpPort() const { return httpPort_; }
    int relayPort() const { return relay_->port(); }
    LobbyService& lobbies() { return lobbies_; }
    // Stops accepting, finishes the requests under way and closes the relay (idempotent).
    void stop();

  private:
    ServiceConfig config_;
    std::string secret_;
    RateLimiter limiter_;
    Tokens tokens_;
    LobbyService lobbies_;
    asio::io_context io_;
    std::unique_ptr<Relay> relay_;
    AllocationService allocations_;
    Adverts adverts_;
    ServiceParts parts_;  // what the routes use, for as long as the server runs
    httplib::Server http_;
    int httpPort_ = 0;
    std::thread httpThread_, relayThread_, sweepThread_;
    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
};

}  // namespace services

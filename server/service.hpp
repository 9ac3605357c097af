// One running instance of varnel-services: the HTTP front, the relay and the lobby sweep over a
// store and a clock that the caller owns (tests pass a MemoryStore or a Redis store and a
// ManualClock). Its networking stays inside: this header can be included beside any other.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "server/core/adverts.hpp"
#include "server/core/allocations.hpp"
#include "server/core/lobbies.hpp"
#include "server/http/api.hpp"
#include "server/http/server_options.hpp"
#include "server/relay/relay_options.hpp"

namespace services {

struct HostPort {
    std::string host;
    int port = 0;
};

struct ServiceConfig {
    HostPort listen{"127.0.0.1", 8470};
    HostPort relayListen{"127.0.0.1", 8471};
    HostPort publicRelay;      // empty host: the relay's own address
    HostPort metrics;          // empty host: no metrics page
    std::string secret;        // empty: a random one for this run
    std::string advertFolder;  // empty: the built-in creatives
    // Both set: HTTPS on `listen` and TLS on the relay, with this certificate chain and key.
    std::string tlsCertificate, tlsKey;
    std::chrono::seconds tokenLifetime{24 * 3600};
    std::chrono::seconds idleTimeout{10};  // the HTTP header deadline, keep-alive wait included
    int httpThreads = 8;                   // workers answering requests
    HttpServerOptions httpServer;          // its header deadline and body limit come from above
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

    int httpPort() const;
    int relayPort() const;
    // The metrics page's port; 0 when it is off.
    int metricsPort() const;
    LobbyService& lobbies();
    const Adverts& adverts() const;
    // Stops accepting, finishes the requests under way and closes the relay (idempotent).
    void stop();

  private:
    struct Running;
    std::unique_ptr<Running> running_;
};

}  // namespace services

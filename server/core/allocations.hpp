// Relay allocations: a host's room on this instance's relay, its join code, and the client
// places handed out through the code. The instance that creates an allocation owns it and hands
// out its own public relay address, so a client that asks another instance is sent there.
//
// Keys are not stored anywhere: the key of a place is HMAC-SHA256(secret, connection data), so
// the relay (and any instance sharing the secret) checks a proof without a lookup.
#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "server/core/clock.hpp"
#include "server/core/rate_limiter.hpp"
#include "server/core/store.hpp"

namespace services {

// The relay of this instance, as the allocation service sees it.
class RelayRooms {
  public:
    virtual ~RelayRooms() = default;
    // Opens a room for a host and up to `maxClients` clients (any thread).
    virtual void open(const std::string& roomId, int maxClients) = 0;
};

struct Allocation {
    std::string allocationId;        // 16 bytes
    std::string key;                 // 32 bytes
    std::string connectionData;      // 32 bytes: room id, own id
    std::string hostConnectionData;  // joined allocations only
    std::string relayHost;           // IPv4 address, or a name
    int relayPort = 0;
    bool relayTls = false;  // the relay speaks TLS
};

struct AllocationOptions {
    std::string relayHost = "127.0.0.1";
    int relayPort = 0;
    bool relayTls = false;
    int maxClients = 8;
    int wrongCodesPerMinute = 10;  // per player and per address
    // How long the records of a room outlive an instance that died without freeing them.
    std::chrono::milliseconds recordLife{std::chrono::hours(6)};
    // This instance, registered in the store while it runs: the rooms of an instance whose
    // registration lapsed are refused.
    std::string instanceId;
    std::chrono::milliseconds instanceLife{10'000};
};

class AllocationService {
  public:
    AllocationService(Store& store, RateLimiter& limiter, RelayRooms& relay, std::string secret,
                      AllocationOptions options)
        : store_(store),
          limiter_(limiter),
          relay_(relay),
          secret_(std::move(secret)),
          options_(std::move(options)) {}

    // A room for `clients` clients besides the host (1..maxClients).
    Allocation create(const Caller& caller, int clients);
    // The join code of an allocation the caller created.
    std::string joinCode(const Caller& caller, const std::string& allocationId);
    // A client place in the room of `joinCode`.
    Allocation join(const Caller& caller, const std::string& joinCode);
    // Frees the room's records (the relay calls it when the room ends).
    void release(const std::string& roomId);
    // Renews this instance's registration (call it well within `instanceLife`), or ends it.
    void heartbeat();
    void deregister();

  private:
    // The record of the room `roomHex` holds, refused with 410 when its instance is gone.
    nlohmann::json liveRecord(const std::string& value);

    Store& store_;
    RateLimiter& limiter_;
    RelayRooms& relay_;
    std::string secret_;
    AllocationOptions options_;
};

// The key of the place with this connection data.
std::string relayKey(const std::string& secret, const std::string& connectionData);

inline constexpr const char* JoinCodeNotFoundText = "no relay allocation has this join code";
inline constexpr const char* AllocationNotFoundText = "relay allocation not found";
inline constexpr const char* RelayGoneText =
    "the relay of this allocation is gone: search or host again";

}  // namespace services

// Counts events per key over the last minute of the service's clock (a sliding window: no
// boundary lets a burst through twice), in the shared store, so that every instance sees the
// same counts.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "server/core/clock.hpp"
#include "server/core/store.hpp"

namespace services {

// Who calls: the signed-in player and the address the call came from.
struct Caller {
    std::string player;
    std::string address;
};

}  // namespace services

namespace services {

// Calls refused by each kind of limit, for the operators.
struct RateLimitRefusals {
    std::uint64_t address = 0, player = 0, wrongCodes = 0;
};

class RateLimiter {
  public:
    RateLimiter(Store& store, const Clock& clock) : store_(store), clock_(clock) {}

    // Counts one event for `key`; throws the 429 ServiceError, counting nothing, when
    // `perMinute` events fell into the last minute.
    void hit(const std::string& key, int perMinute);
    // Throws the 429 ServiceError when `key` counted `perMinute` events in the last minute.
    void check(const std::string& key, int perMinute);
    // Counts one event without checking.
    void count(const std::string& key);

    // Wrong lobby codes and join codes, counted per player and per address: the guard throws
    // the 429 ServiceError once either has `perMinute` wrong codes in the last minute.
    void checkWrongCodes(const Caller& caller, int perMinute);
    void countWrongCode(const Caller& caller);

    RateLimitRefusals refusals() const;

  private:
    // Counts the refusal by the kind of `key` and throws the 429 ServiceError.
    [[noreturn]] void refuse(const std::string& key);

    Store& store_;
    const Clock& clock_;
    std::atomic<std::uint64_t> refusedAddress_{0}, refusedPlayer_{0}, refusedWrongCodes_{0};
};

inline constexpr const char* TooManyRequestsText = "too many requests: try again in a minute";

}  // namespace services

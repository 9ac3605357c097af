/*
 * Turns the store's count of recent events into refusals. The events live in the store under
 * "rate:" keys, while the refusal totals are atomics of this object and start at zero with it.
 */
#include "server/core/rate_limiter.hpp"

#include "server/core/error.hpp"

namespace services {
namespace {
constexpr std::chrono::milliseconds Window{60'000};
constexpr int Unlimited = 1 << 30;
}  // namespace

// Checking and recording are one store call, so parallel callers cannot both take the last place.
// With perMinute 3, the fourth call reads 3 and is refused.
void RateLimiter::hit(const std::string& key, int perMinute) {
    if (store_.recentEvents("rate:" + key, clock_.nowMs(), Window, perMinute, true) >= perMinute)
        refuse(key);
}

void RateLimiter::check(const std::string& key, int perMinute) {
    if (store_.recentEvents("rate:" + key, clock_.nowMs(), Window, perMinute, false) >= perMinute)
        refuse(key);
}

void RateLimiter::refuse(const std::string& key) {
    // The key arrives here without "rate:". Any key with neither prefix is counted as an address
    // refusal.
    auto& counter = key.starts_with("wrongcode:") ? refusedWrongCodes_
                    : key.starts_with("player:")  ? refusedPlayer_
                                                  : refusedAddress_;
    ++counter;
    fail(429, TooManyRequestsText);
}

RateLimitRefusals RateLimiter::refusals() const {
    return {refusedAddress_.load(), refusedPlayer_.load(), refusedWrongCodes_.load()};
}

// Wrong codes are counted only past check(), so their number stays near its limit.
void RateLimiter::count(const std::string& key) {
    store_.recentEvents("rate:" + key, clock_.nowMs(), Window, Unlimited, true);
}

void RateLimiter::checkWrongCodes(const Caller& caller, int perMinute) {
    // The player is checked first, and a refusal throws, so one call adds at most one refusal.
    check("wrongcode:player:" + caller.player, perMinute);
    check("wrongcode:address:" + caller.address, perMinute);
}

void RateLimiter::countWrongCode(const Caller& caller) {
    count("wrongcode:player:" + caller.player);
    count("wrongcode:address:" + caller.address);
}

}  // namespace services

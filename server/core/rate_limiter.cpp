/*
 * Builds a store key from the caller's key and the current minute, so a new minute starts from
 * zero without any reset.
 */
#include "server/core/rate_limiter.hpp"

#include "server/core/error.hpp"

namespace services {
namespace {
constexpr std::int64_t WindowMs = 60'000;
// Counters outlive their window a little so that a slow request still finds its own.
constexpr std::chrono::milliseconds CounterLife{2 * WindowMs};
}  // namespace

std::string RateLimiter::windowKey(const std::string& key) const {
    // Integer division numbers the windows: 119999 ms falls into window 1 and 120000 ms into
    // window 2.
    return "rate:" + key + ":" + std::to_string(clock_.nowMs() / WindowMs);
}

void RateLimiter::hit(const std::string& key, int perMinute) {
    // Counting comes first, so refused events count too. With a limit of 10, the tenth passes and
    // the eleventh throws.
    if (store_.increment(windowKey(key), CounterLife) > perMinute) fail(429, TooManyRequestsText);
}

void RateLimiter::check(const std::string& key, int perMinute) {
    // Nothing is counted here, hence >=: ten counted events already block the next.
    if (store_.counter(windowKey(key)) >= perMinute) fail(429, TooManyRequestsText);
}

void RateLimiter::count(const std::string& key) {
    store_.increment(windowKey(key), CounterLife);
}

void RateLimiter::checkWrongCodes(const Caller& caller, int perMinute) {
    check("wrongcode:player:" + caller.player, perMinute);
    check("wrongcode:address:" + caller.address, perMinute);
}

void RateLimiter::countWrongCode(const Caller& caller) {
    count("wrongcode:player:" + caller.player);
    count("wrongcode:address:" + caller.address);
}

}  // namespace services

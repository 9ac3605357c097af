// Time for the service's rules (lobby expiry, token expiry, rate-limit windows). The service runs
// on the system clock; tests pass a ManualClock and move it by hand.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace services {

class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds since the Unix epoch.
    virtual std::int64_t nowMs() const = 0;
};

class SystemClock : public Clock {
  public:
    std::int64_t nowMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

// A clock that moves only when told to (any thread).
class ManualClock : public Clock {
  public:
    explicit ManualClock(std::int64_t startMs = 1'800'000'000'000) : now_(startMs) {}
    std::int64_t nowMs() const override { return now_.load(); }
    void advance(std::chrono::milliseconds by) { now_ += by.count(); }

  private:
    std::atomic<std::int64_t> now_;
};

}  // namespace services

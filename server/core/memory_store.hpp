// The embedded store: everything in this process, lost when it ends.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

#include "server/core/clock.hpp"
#include "server/core/store.hpp"

namespace services {

class MemoryStore : public Store {
  public:
    // Expiry follows `clock`, so tests that move a ManualClock see keys expire.
    explicit MemoryStore(const Clock& clock) : clock_(clock) {}

    std::optional<Entry> get(const std::string& key) override;
    bool put(const std::string& key, const std::string& value, std::uint64_t expected,
             std::chrono::milliseconds ttl) override;
    bool remove(const std::string& key, std::uint64_t expected) override;
    void addToIndex(const std::string& index, const std::string& member,
                    std::int64_t score) override;
    void removeFromIndex(const std::string& index, const std::string& member) override;
    std::vector<std::string> indexRange(const std::string& index, std::int64_t maxScore,
                                        std::size_t offset, std::size_t count) override;
    std::uint64_t indexSize(const std::string& index) override;
    int recentEvents(const std::string& key, std::int64_t nowMs, std::chrono::milliseconds window,
                     int limit, bool record) override;

  private:
    struct Value {
        Entry entry;
        std::int64_t expiresAtMs = 0;  // 0: never
    };
    // The live value of `key`, dropping it when it has expired (mutex held).
    Value* live(const std::string& key);
    // Drops expired keys now and then so that counters of past windows do not pile up.
    void collect();

    const Clock& clock_;
    std::mutex mutex_;
    std::unordered_map<std::string, Value> values_;
    struct Index {
        std::unordered_map<std::string, std::int64_t> scores;
        std::set<std::pair<std::int64_t, std::string>> order;
    };
    std::unordered_map<std::string, Index> indexes_;
    struct Events {
        std::deque<std::int64_t> times;  // oldest first
        std::int64_t windowMs = 0;
    };
    std::unordered_map<std::string, Events> events_;
    std::int64_t nextCollectMs_ = 0;
};

}  // namespace services

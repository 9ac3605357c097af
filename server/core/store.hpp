// Where the service keeps players, lobbies, codes and allocation records: in memory (the
// default) or in Redis, shared by several instances. Values are versioned so that the core can
// update a record with compare-and-set and stay correct when instances race. Every operation is
// safe to call from several threads.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace services {

class Store {
  public:
    struct Entry {
        std::string value;
        std::uint64_t version = 0;  // 1 for a new key, one more for every write
    };
    // Pass as `expected` to write whatever the key holds.
    static constexpr std::uint64_t AnyVersion = ~std::uint64_t{0};
    // Pass as `ttl` to keep a key until it is removed.
    static constexpr std::chrono::milliseconds NoExpiry{0};

    virtual ~Store() = default;

    virtual std::optional<Entry> get(const std::string& key) = 0;
    // Writes when the key's version is `expected` (0: the key must not exist); false otherwise.
    virtual bool put(const std::string& key, const std::string& value, std::uint64_t expected,
                     std::chrono::milliseconds ttl) = 0;
    // Removes the key when its version is `expected` (AnyVersion: whatever it holds).
    virtual bool remove(const std::string& key, std::uint64_t expected = AnyVersion) = 0;

    // Indexes: sets of members ordered by a score, then by member. Adding a member again moves
    // it to its new score.
    virtual void addToIndex(const std::string& index, const std::string& member,
                            std::int64_t score) = 0;
    virtual void removeFromIndex(const std::string& index, const std::string& member) = 0;
    // Up to `count` members with a score of at most `maxScore`, lowest first, skipping the
    // first `offset` of them.
    virtual std::vector<std::string> indexRange(const std::string& index, std::int64_t maxScore,
                                                std::size_t offset, std::size_t count) = 0;
    virtual std::uint64_t indexSize(const std::string& index) = 0;

    // The events of `key` in the window of `window` that ends at `nowMs` (older ones are
    // forgotten), counted before this call; with `record`, one more is recorded at `nowMs` if
    // fewer than `limit` were in the window.
    virtual int recentEvents(const std::string& key, std::int64_t nowMs,
                             std::chrono::milliseconds window, int limit, bool record) = 0;

    // Calls that failed because the store did not answer (for the operators).
    virtual std::uint64_t failures() const { return 0; }
};

}  // namespace services

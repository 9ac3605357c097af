// The shared store: players, lobbies, codes and allocation records in Redis, so that several
// instances of varnel-services serve one lobby space. Versioned writes run as Lua scripts, which
// Redis executes atomically. A small pool of connections serves the HTTP threads.
//
// Redis may go away at any time: every call then fails with the 503 ServiceError, and the store
// reconnects on later calls, waiting longer between attempts while Redis stays away, so that a
// dead server costs a call no more than its refusal.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/core/store.hpp"

struct redisContext;
struct redisReply;

namespace services {

class RedisStore : public Store {
  public:
    // Opens up to `connections` connections, as calls need them. Every key is put under
    // `prefix`, so one Redis can hold other data too.
    RedisStore(const std::string& host, int port, int connections = 4,
               std::string prefix = "varnel:");
    ~RedisStore() override;

    // Whether Redis answers now (for the start-up line).
    bool reachable();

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
    std::uint64_t failures() const override { return failures_.load(); }

  private:
    struct ReplyDeleter {
        void operator()(redisReply* r) const;
    };
    using Reply = std::unique_ptr<redisReply, ReplyDeleter>;
    // Runs one command (arguments as given, binary-safe) on a pooled connection; throws the 503
    // ServiceError when Redis does not answer.
    Reply command(const std::vector<std::string>& args);
    // A pooled connection, connecting one if need be; null while Redis is away.
    redisContext* take();
    // Returns `c` to the pool: kept when it answered, else dropped and the back-off grown.
    void give(redisContext* c, bool answered);

    std::string host_;
    int port_;
    std::string prefix_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<redisContext*> idle_;
    int free_;  // connections that may still be opened
    std::chrono::steady_clock::time_point retryAt_{};
    std::chrono::milliseconds backOff_{0};
    const std::string eventTag_;  // makes this instance's event entries unique
    std::atomic<std::uint64_t> events_{0};
    std::atomic<std::uint64_t> failures_{0};
};

}  // namespace services

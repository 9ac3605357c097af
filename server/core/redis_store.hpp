// The shared store: players, lobbies, codes and allocation records in Redis, so that several
// instances of varnel-services serve one lobby space. Versioned writes run as Lua scripts, which
// Redis executes atomically. A small pool of connections serves the HTTP threads.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "server/core/store.hpp"

struct redisContext;
struct redisReply;

namespace services {

class RedisStore : public Store {
  public:
    // Connects `connections` times; throws std::runtime_error when Redis cannot be reached.
    // Every key is put under `prefix`, so one Redis can hold other data too.
    RedisStore(const std::string& host, int port, int connections = 4,
               std::string prefix = "varnel:");
    ~RedisStore() override;

    std::optional<Entry> get(const std::string& key) override;
    bool put(const std::string& key, const std::string& value, std::uint64_t expected,
             std::chrono::milliseconds ttl) override;
    bool remove(const std::string& key, std::uint64_t expected) override;
    void addToSet(const std::string& set, const std::string& member) override;
    void removeFromSet(const std::string& set, const std::string& member) override;
    std::vector<std::string> setMembers(const std::string& set) override;
    std::int64_t increment(const std::string& key, std::chrono::milliseconds ttl) override;
    std::int64_t counter(const std::string& key) override;

  private:
    struct ReplyDeleter {
        void operator()(redisReply* r) const;
    };
    using Reply = std::unique_ptr<redisReply, ReplyDeleter>;
    // Runs one command (arguments as given, binary-safe) on a pooled connection, reconnecting
    // once if the connection broke; throws the 503 ServiceError when Redis does not answer.
    Reply command(const std::vector<std::string>& args);
    redisContext* connect();

    std::string host_;
    int port_;
    std::string prefix_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<redisContext*> idle_;
};

}  // namespace services

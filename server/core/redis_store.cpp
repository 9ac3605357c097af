/*
 * Maps the store's operations onto Redis commands, all of which go through command(). It borrows a
 * connection with take(), sends the arguments and hands the connection back with give() before it
 * looks at the reply's content. Operations that must read and then write run as Lua scripts, so no
 * other client gets in between. The pool state and the back-off share one mutex, which is not held
 * during network waits for connecting or for replies.
 */
#include "server/core/redis_store.hpp"

#include <hiredis/hiredis.h>

#include <algorithm>

#include "server/core/crypto.hpp"
#include "server/core/error.hpp"

namespace services {
namespace {

// KEYS[1] key; ARGV value, expected version ("any" or a number), time to live in ms (0: none).
constexpr const char* PutScript = R"(
local n = tonumber(redis.call('HGET', KEYS[1], 'n') or '0')
if ARGV[2] ~= 'any' and tonumber(ARGV[2]) ~= n then return 0 end
redis.call('HSET', KEYS[1], 'v', ARGV[1], 'n', n + 1)
if ARGV[3] == '0' then redis.call('PERSIST', KEYS[1]) else redis.call('PEXPIRE', KEYS[1], ARGV[3]) end
return 1)";
// KEYS[1] key; ARGV expected version ("any" or a number).
constexpr const char* RemoveScript = R"(
if ARGV[1] ~= 'any' and redis.call('HGET', KEYS[1], 'n') ~= ARGV[1] then return 0 end
return redis.call('DEL', KEYS[1]))";
// KEYS[1] the events, a sorted set scored by time; ARGV now, window and limit in ms, whether to
// record, and the new entry's unique name.
constexpr const char* EventsScript = R"(
local now, window = tonumber(ARGV[1]), tonumber(ARGV[2])
redis.call('ZREMRANGEBYSCORE', KEYS[1], '-inf', now - window)
local n = redis.call('ZCARD', KEYS[1])
if ARGV[4] == '1' and n < tonumber(ARGV[3]) then
  redis.call('ZADD', KEYS[1], now, ARGV[5])
  redis.call('PEXPIRE', KEYS[1], window)
end
return n)";

// Script arguments travel as text, so the wildcard needs a word that no number can spell.
std::string version(std::uint64_t expected) {
    return expected == Store::AnyVersion ? "any" : std::to_string(expected);
}

constexpr const char* UnavailableText = "the service's store is unavailable: try again";

}  // namespace

// The wait doubles with each failure between these bounds: 100, 200, 400, 800, 1600, 3200, then
// 5000 ms, since 6400 is cut. One answered command resets it.
constexpr auto FirstBackOff = std::chrono::milliseconds(100);
constexpr auto LastBackOff = std::chrono::milliseconds(5000);
// Short: a call waits this long at worst when Redis hangs rather than refuses.
constexpr timeval Timeout{1, 0};

void RedisStore::ReplyDeleter::operator()(redisReply* r) const {
    freeReplyObject(r);
}

// Nothing connects here: `free_` only grants the right to open that many connections later.
RedisStore::RedisStore(const std::string& host, int port, int connections, std::string prefix)
    : host_(host),
      port_(port),
      prefix_(std::move(prefix)),
      free_(connections),
      eventTag_(toHex(randomBytes(8))) {}

// Frees the idle connections only, so no call may still be running when the store is destroyed.
RedisStore::~RedisStore() {
    for (redisContext* c : idle_) redisFree(c);
}

// The ping is an ordinary command: a failed one adds to failures_, and during a back-off without
// idle connections it fails without trying the network.
bool RedisStore::reachable() {
    try {
        command({"PING"});
        return true;
    } catch (const ServiceError&) {
        return false;
    }
}

// A null result leaves nothing to give back: either no slot was taken, or the slot was already
// returned here. The caller must pass any other result to give() exactly once, or the pool shrinks
// for good.
redisContext* RedisStore::take() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [this] { return !idle_.empty() || free_ > 0; });
    if (!idle_.empty()) {
        redisContext* c = idle_.back();
        idle_.pop_back();
        return c;
    }
    // Comes after the idle check, so connections that are already open stay in use during a
    // back-off.
    if (std::chrono::steady_clock::now() < retryAt_) return nullptr;  // still backing off
    // The slot is reserved before unlocking, so two threads cannot both open the last connection.
    // Connecting can take up to the timeout, and holding the lock that long would stall every
    // other call.
    --free_;
    lock.unlock();
    redisContext* c = redisConnectWithTimeout(host_.c_str(), port_, Timeout);
    // hiredis can return a context that carries an error, so both the pointer and `err` are
    // tested. The second timeout call bounds the commands sent later, not just the connecting.
    if (c != nullptr && c->err == 0 && redisSetTimeout(c, Timeout) == REDIS_OK) return c;
    if (c != nullptr) redisFree(c);
    // Returns the reserved slot and lengthens the back-off. give() locks the mutex itself, so it
    // must be free here.
    give(nullptr, false);
    return nullptr;
}

void RedisStore::give(redisContext* c, bool answered) {
    {
        std::lock_guard lock(mutex_);
        if (answered) {
            idle_.push_back(c);
            backOff_ = std::chrono::milliseconds(0);
        } else {
            if (c != nullptr) redisFree(c);
            ++free_;
            // The lower bound also starts the series: 0 doubled is still 0 and is raised to 100
            // ms.
            backOff_ = std::clamp(backOff_ * 2, FirstBackOff, LastBackOff);
            retryAt_ = std::chrono::steady_clock::now() + backOff_;
        }
    }
    // One connection or slot came back, so one waiter is enough to wake.
    available_.notify_one();
}

RedisStore::Reply RedisStore::command(const std::vector<std::string>& args) {
    redisContext* c = take();
    if (c == nullptr) {
        ++failures_;
        fail(503, UnavailableText);
    }
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    // Explicit lengths let values hold zero bytes. The pointers refer to `args`, which outlives
    // the call.
    for (const std::string& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    Reply reply(static_cast<redisReply*>(
        redisCommandArgv(c, static_cast<int>(args.size()), argv.data(), lengths.data())));
    // A null reply means the connection broke or timed out: it cannot be used again.
    give(c, reply != nullptr);
    // An error reply still proves the connection works, so it is already back in the pool, but the
    // call fails like an outage.
    if (reply == nullptr || reply->type == REDIS_REPLY_ERROR) {
        ++failures_;
        fail(503, UnavailableText);
    }
    return reply;
}

std::optional<Store::Entry> RedisStore::get(const std::string& key) {
    const Reply r = command({"HMGET", prefix_ + key, "v", "n"});
    // HMGET answers a missing key with two nil elements rather than an empty reply, so the
    // element's type tells whether the entry exists.
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 2 ||
        r->element[0]->type != REDIS_REPLY_STRING)
        return std::nullopt;
    return Entry{std::string(r->element[0]->str, r->element[0]->len),
                 std::stoull(std::string(r->element[1]->str, r->element[1]->len))};
}

// True means written, false means the version did not match. If the reply is lost the call throws,
// though Redis may have run the script, so a 503 does not prove that nothing was stored.
bool RedisStore::put(const std::string& key, const std::string& value, std::uint64_t expected,
                     std::chrono::milliseconds ttl) {
    return command({"EVAL", PutScript, "1", prefix_ + key, value, version(expected),
                    std::to_string(ttl.count())})
               ->integer == 1;
}

bool RedisStore::remove(const std::string& key, std::uint64_t expected) {
    // DEL returns how many keys it removed, so a missing key gives false even when any version is
    // accepted.
    return command({"EVAL", RemoveScript, "1", prefix_ + key, version(expected)})->integer == 1;
}

void RedisStore::addToIndex(const std::string& index, const std::string& member,
                            std::int64_t score) {
    // ZADD moves an existing member to the new score, so no removal is needed first.
    command({"ZADD", prefix_ + index, std::to_string(score), member});
}

void RedisStore::removeFromIndex(const std::string& index, const std::string& member) {
    command({"ZREM", prefix_ + index, member});
}

std::vector<std::string> RedisStore::indexRange(const std::string& index, std::int64_t maxScore,
                                                std::size_t offset, std::size_t count) {
    const Reply r = command({"ZRANGEBYSCORE", prefix_ + index, "-inf", std::to_string(maxScore),
                             "LIMIT", std::to_string(offset), std::to_string(count)});
    std::vector<std::string> out;
    for (std::size_t i = 0; i < r->elements; ++i)
        out.emplace_back(r->element[i]->str, r->element[i]->len);
    return out;
}

std::uint64_t RedisStore::indexSize(const std::string& index) {
    return static_cast<std::uint64_t>(command({"ZCARD", prefix_ + index})->integer);
}

int RedisStore::recentEvents(const std::string& key, std::int64_t nowMs,
                             std::chrono::milliseconds window, int limit, bool record) {
    // A sorted set holds each name once, so two events of the same millisecond need different
    // names to count as two. The tag separates instances and the counter separates calls within
    // one.
    const std::string entry =
        std::to_string(nowMs) + ":" + eventTag_ + ":" + std::to_string(events_.fetch_add(1));
    return static_cast<int>(
        command({"EVAL", EventsScript, "1", prefix_ + key, std::to_string(nowMs),
                 std::to_string(window.count()), std::to_string(limit), record ? "1" : "0", entry})
            ->integer);
}

}  // namespace services

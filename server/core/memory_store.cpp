/*
 * Keeps versioned values, ordered indexes and event times in hash maps behind one mutex, which
 * each public call holds for its whole run. live() and collect() expect that lock to be held
 * already and must not take it again. A value past its time is dropped when its key is next
 * touched, and put() and recentEvents() also start a periodic pass over values and events. Index
 * entries have no expiry and stay until they are removed by name.
 */
#include "server/core/memory_store.hpp"

namespace services {
namespace {
constexpr std::int64_t CollectEveryMs = 10'000;
}

// The pointer leads into the map, so use it only under the lock and before the key is erased. The
// expiry instant itself counts as expired: a value with expiresAtMs 5000 is gone at 5000.
MemoryStore::Value* MemoryStore::live(const std::string& key) {
    auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    if (it->second.expiresAtMs != 0 && it->second.expiresAtMs <= clock_.nowMs()) {
        values_.erase(it);
        return nullptr;
    }
    return &it->second;
}

void MemoryStore::collect() {
    const std::int64_t now = clock_.nowMs();
    if (now < nextCollectMs_) return;
    nextCollectMs_ = now + CollectEveryMs;
    std::erase_if(values_, [now](const auto& kv) {
        return kv.second.expiresAtMs != 0 && kv.second.expiresAtMs <= now;
    });
    // back() needs a non-empty deque, which holds because recentEvents() erases an entry left
    // without times. The newest time decides: once it has left the window, the older ones have
    // too.
    std::erase_if(events_, [now](const auto& kv) {
        return kv.second.times.back() <= now - kv.second.windowMs;
    });
}

std::optional<Store::Entry> MemoryStore::get(const std::string& key) {
    std::lock_guard lock(mutex_);
    const Value* v = live(key);
    if (v == nullptr) return std::nullopt;
    return v->entry;
}

bool MemoryStore::put(const std::string& key, const std::string& value, std::uint64_t expected,
                      std::chrono::milliseconds ttl) {
    std::lock_guard lock(mutex_);
    collect();
    Value* v = live(key);
    // A key without a live value counts as version 0, so its first write stores 1. If two callers
    // both read version 3, the first put stores 4 and the second, still expecting 3, is refused.
    const std::uint64_t current = v != nullptr ? v->entry.version : 0;
    if (expected != AnyVersion && expected != current) return false;
    Value& slot = values_[key];
    slot.entry = {value, current + 1};
    slot.expiresAtMs = ttl == NoExpiry ? 0 : clock_.nowMs() + ttl.count();
    return true;
}

bool MemoryStore::remove(const std::string& key, std::uint64_t expected) {
    std::lock_guard lock(mutex_);
    Value* v = live(key);
    if (v == nullptr || (expected != AnyVersion && v->entry.version != expected)) return false;
    values_.erase(key);
    return true;
}

void MemoryStore::addToIndex(const std::string& index, const std::string& member,
                             std::int64_t score) {
    std::lock_guard lock(mutex_);
    Index& i = indexes_[index];
    const auto [at, added] = i.scores.try_emplace(member, score);
    // try_emplace keeps an existing score, which is needed to find the old pair. Without the
    // erase, moving a member from 5 to 9 would list it twice in the order.
    if (!added) {
        i.order.erase({at->second, member});
        at->second = score;
    }
    i.order.emplace(score, member);
}

void MemoryStore::removeFromIndex(const std::string& index, const std::string& member) {
    std::lock_guard lock(mutex_);
    auto it = indexes_.find(index);
    if (it == indexes_.end()) return;
    Index& i = it->second;
    if (auto at = i.scores.find(member); at != i.scores.end()) {
        i.order.erase({at->second, member});
        i.scores.erase(at);
    }
    if (i.scores.empty()) indexes_.erase(it);
}

std::uint64_t MemoryStore::indexSize(const std::string& index) {
    std::lock_guard lock(mutex_);
    const auto it = indexes_.find(index);
    return it == indexes_.end() ? 0 : it->second.order.size();
}

std::vector<std::string> MemoryStore::indexRange(const std::string& index, std::int64_t maxScore,
                                                 std::size_t offset, std::size_t count) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    auto it = indexes_.find(index);
    if (it == indexes_.end()) return out;
    for (const auto& [score, member] : it->second.order) {
        if (score > maxScore || out.size() == count) break;
        if (offset > 0)
            --offset;
        else
            out.push_back(member);
    }
    return out;
}

int MemoryStore::recentEvents(const std::string& key, std::int64_t nowMs,
                              std::chrono::milliseconds window, int limit, bool record) {
    std::lock_guard lock(mutex_);
    collect();
    Events& e = events_[key];
    e.windowMs = window.count();
    while (!e.times.empty() && e.times.front() <= nowMs - e.windowMs) e.times.pop_front();
    // Taken before this call's event is added: with a limit of 3, recording calls return 0, 1, 2
    // and then 3, and the last one records nothing.
    const int n = static_cast<int>(e.times.size());
    if (record && n < limit) e.times.push_back(nowMs);
    if (e.times.empty()) events_.erase(key);
    return n;
}

}  // namespace services

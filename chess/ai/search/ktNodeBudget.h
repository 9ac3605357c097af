#pragma once

#include <atomic>
#include <cstdint>

// The positions that the threads of a search have visited, counted while they search, and a
// limit: reaching it raises the stop flag the search polls, so every thread ends at once. Each
// thread adds its count in batches of Batch positions (one shared counter per position would
// cost the threads more than the search), so a search ends at most about Batch positions per
// thread past the limit.
class ktNodeBudget {
  public:
    static constexpr std::uint64_t Batch = 256;

    /// Raises stop once limit positions have been counted; the default limit only counts.
    explicit ktNodeBudget(std::atomic<bool>& stop, std::uint64_t limit = UINT64_MAX)
        : _stop(stop), _limit(limit) {}

    /// Counts nodes more positions.
    void add(std::uint64_t nodes) {
        if (_spent.fetch_add(nodes, std::memory_order_relaxed) + nodes >= _limit)
            _stop.store(true, std::memory_order_relaxed);
    }
    /// The positions counted so far.
    std::uint64_t spent() const { return _spent.load(std::memory_order_relaxed); }

  private:
    std::atomic<bool>& _stop;
    const std::uint64_t _limit;
    std::atomic<std::uint64_t> _spent{0};
};

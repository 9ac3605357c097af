// The main-thread work queue: the one hand-over from other threads to the main thread.
#pragma once

#include <functional>
#include <mutex>
#include <variant>
#include <vector>

#include "platform/core/routine.hpp"

namespace platform {

// Pieces of work queued from any thread, run on the main thread in queue order, once per frame.
// A piece may be a routine: its first step runs when the piece is taken, the rest in later frames.
class WorkQueue {
  public:
    using Work = std::function<void()>;
    using RoutineWork = std::function<Routine()>;

    // Queues a plain piece of work (any thread).
    void post(Work work);
    // Queues a routine; `make` is called on the main thread and its routine is scene-owned (any
    // thread).
    void postRoutine(RoutineWork make);

    // Runs every piece queued before this call, in order; pieces queued meanwhile wait for the next
    // call (main thread). Routines start in `routines`.
    void run(RoutineScheduler& routines);

    // Number of pieces waiting (any thread).
    std::size_t pending() const;

  private:
    using Item = std::variant<Work, RoutineWork>;
    mutable std::mutex mutex_;
    std::vector<Item> queued_;
    std::vector<Item> running_;  // reused between runs so that a steady frame allocates nothing
};

}  // namespace platform

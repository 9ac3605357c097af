/*
 * Gathers work from other threads in one list under a mutex, then swaps it with a second list that
 * the main thread runs.
 */
#include "platform/core/work_queue.hpp"

namespace platform {

void WorkQueue::post(Work work) {
    std::lock_guard lock(mutex_);
    queued_.emplace_back(std::move(work));
}

void WorkQueue::postRoutine(RoutineWork make) {
    std::lock_guard lock(mutex_);
    queued_.emplace_back(std::move(make));
}

void WorkQueue::run(RoutineScheduler& routines) {
    {
        // The lock covers only the swap, so a piece may itself post without deadlock; its work
        // lands in the emptied queued_.
        std::lock_guard lock(mutex_);
        running_.swap(queued_);
    }
    for (Item& item : running_) {
        if (auto* work = std::get_if<Work>(&item))
            (*work)();
        else
            routines.start(std::get<RoutineWork>(item)(), nullptr);
    }
    running_.clear();
}

std::size_t WorkQueue::pending() const {
    std::lock_guard lock(mutex_);
    return queued_.size();
}

}  // namespace platform

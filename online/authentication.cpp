/*
 * Lets overlapping sign-in calls share one Task: the first caller runs it, later ones poll it each
 * frame, and all rethrow its stored error.
 */
#include "online/authentication.hpp"

#include <stdexcept>

namespace varnel::online {

platform::Routine Authentication::Login() {
    std::shared_ptr<Task> task = running_;
    // A finished task is not reused, so a call after a failure tries again.
    if (task == nullptr || task->done) {
        task = running_ = std::make_shared<Task>();
        co_await Run(task);
    } else {
        while (!task->done) co_await platform::waitFrame();
    }
    if (task->error) std::rethrow_exception(task->error);
}

platform::Routine Authentication::Run(std::shared_ptr<Task> task) {
    // Marks the task done also when the routine running it is stopped, so that nobody waits
    // for it forever.
    struct Finish {
        Task& task;
        bool completed = false;
        // Reached without `completed` when the routine is destroyed while suspended; waiting
        // callers then get an error.
        ~Finish() {
            if (!completed && !task.error)
                task.error = std::make_exception_ptr(std::runtime_error("sign-in stopped"));
            task.done = true;
        }
    } finish{*task};
    try {
        if (!services_.IsInitialized()) co_await services_.Initialize();
        if (!services_.IsSignedIn()) {
            co_await services_.SignInAnonymously();
            playerId_ = services_.PlayerId();
        }
    } catch (...) {
        // Stored, not thrown, so that Login can hand it to each waiting caller.
        task->error = std::current_exception();
    }
    finish.completed = true;
}

}  // namespace varnel::online

// Asynchronous results: a call that completes on another thread hands its result to the main
// thread through the work queue, where the awaiting routine goes on.
//
//   platform::Completion<std::string> done(scene.workQueue());
//   std::thread([done] { done.resolve(fetch()); }).detach();
//   std::string text = co_await done.async();   // inside a routine; rethrows a failure
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/core/routine.hpp"
#include "platform/core/work_queue.hpp"

namespace platform {

namespace detail {
template <class T>
using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// Shared by a Completion and its Async; touched only on the main thread.
template <class T>
struct AsyncState {
    std::optional<Stored<T>> value;
    std::exception_ptr error;
    RoutineScheduler* scheduler = nullptr;
    RoutineId waiter = 0;

    bool done() const { return value.has_value() || error != nullptr; }
    void finish() {
        if (scheduler != nullptr) scheduler->wake(waiter);
    }
};
}  // namespace detail

// The awaitable result of an asynchronous call (main thread). Awaiting it yields the value or
// rethrows the failure; a result that is already there is taken without waiting.
template <class T = void>
class Async {
  public:
    explicit Async(std::shared_ptr<detail::AsyncState<T>> state) : state_(std::move(state)) {}

    // Whether the result has arrived on the main thread.
    bool ready() const { return state_->done(); }

    // The awaitable protocol: suspend unless the result is there, resume with it.
    bool await_ready() const { return state_->done(); }
    void await_suspend(Routine::Handle h) {
        state_->scheduler = h.promise().scheduler;
        state_->waiter = h.promise().id;
        h.promise().scheduler->suspendUntilWoken(h.promise().id, h);
    }
    T await_resume() {
        state_->scheduler = nullptr;
        if (state_->error) std::rethrow_exception(state_->error);
        if constexpr (!std::is_void_v<T>) return std::move(*state_->value);
    }

  private:
    std::shared_ptr<detail::AsyncState<T>> state_;
};

// The producer side of an asynchronous call. Copyable; resolve or reject once, from any thread.
template <class T = void>
class Completion {
  public:
    explicit Completion(WorkQueue& queue)
        : queue_(&queue), state_(std::make_shared<detail::AsyncState<T>>()) {}

    // The awaitable result.
    Async<T> async() const { return Async<T>(state_); }

    // Completes with a value (any thread); the result arrives at the next work-queue run.
    template <class U = T>
    requires(!std::is_void_v<U>) void resolve(U value) const {
        queue_->post([state = state_, v = std::move(value)]() mutable {
            state->value.emplace(std::move(v));
            state->finish();
        });
    }
    // Completes without a value (any thread).
    void resolve() const requires std::is_void_v<T> {
        queue_->post([state = state_] {
            state->value.emplace();
            state->finish();
        });
    }
    // Completes with a failure that the awaiting routine receives as an exception (any thread).
    void reject(std::exception_ptr error) const {
        queue_->post([state = state_, error] {
            state->error = error;
            state->finish();
        });
    }
    // Completes with a std::runtime_error carrying `message` (any thread).
    void fail(std::string message) const {
        reject(std::make_exception_ptr(std::runtime_error(message)));
    }

  private:
    WorkQueue* queue_;
    std::shared_ptr<detail::AsyncState<T>> state_;
};

}  // namespace platform

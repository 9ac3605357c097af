// Routines: C++20 coroutines that wait for seconds, for the next frame or for asynchronous calls,
// resumed by the scene's frame loop on the main thread.
//
//   platform::Routine Blink(Image& img) {
//     img.setColor(red);
//     co_await platform::waitSeconds(5);
//     img.setColor(white);
//   }
//   component.startRoutine(Blink(image));
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

namespace platform {

class Clock;
class Component;
class Log;
class RoutineScheduler;

// Identifies a started routine; 0 is never used.
using RoutineId = std::uint64_t;

// The return type of a routine. Lazy: nothing runs until it is started or awaited.
// Awaiting a Routine inside another runs it as a step of the awaiting one; its errors pass on.
class [[nodiscard]] Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // Resumes the awaiting routine (if any) when a routine finishes.
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    // The coroutine protocol; scheduler and id tie a nested routine to the routine it runs in.
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        RoutineId id = 0;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine runs it inside the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const;

  private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : handle_(h) {}
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    Handle handle_;
};

// Awaitable: resumes in the first frame after `seconds` of scaled time have passed; always at
// least one frame later, also for 0.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Awaitable: resumes in the first frame after `seconds` of real (wall-clock) time have passed,
// however long or short the frames are; always at least one frame later.
struct WaitRealSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Awaitable: resumes in the next frame's routine step.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits `seconds` of scaled frame time.
inline WaitSeconds waitSeconds(double seconds) {
    return WaitSeconds{seconds};
}
// Waits `seconds` of real time: for waits that others keep time with, such as a service that
// forgets a lobby without a keep-alive, so that slow or fixed-step frames do not stretch them.
inline WaitRealSeconds waitRealSeconds(double seconds) {
    return WaitRealSeconds{seconds};
}
// Waits one frame.
inline WaitFrame waitFrame() {
    return WaitFrame{};
}

// Keeps the running routines of a scene and resumes them once per frame (main thread only).
class RoutineScheduler {
  public:
    // Seconds of real time from some fixed start.
    using RealClock = std::function<double()>;

    // Real-time waits read the steady clock.
    RoutineScheduler(const Clock& clock, Log& log);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs `routine` to its first wait now, then keeps it; `owner` may be null (scene-owned).
    // Returns its id, or 0 when it already finished in that first step.
    RoutineId start(Routine routine, const Component* owner);
    // Stops the routine; its frame is freed once it is not running.
    void stop(RoutineId id);
    // Stops every routine started with this owner.
    void stopOwnedBy(const Component* owner);
    // Whether the routine is still waiting to go on.
    bool isRunning(RoutineId id) const;
    // The owner the routine was started with (null when scene-owned or unknown).
    const Component* ownerOf(RoutineId id) const;
    // Number of routines waiting to go on.
    std::size_t count() const;

    // The frame's routine step: resumes every routine whose wait is over, in start order.
    void resumeDue();
    // The source of real time for waitRealSeconds (tests drive their own).
    void setRealClock(RealClock realClock) { realClock_ = std::move(realClock); }

    // Internals of the awaitables (routine.cpp, async.hpp).
    void sleep(RoutineId id, std::coroutine_handle<> leaf, double seconds);
    void sleepReal(RoutineId id, std::coroutine_handle<> leaf, double seconds);
    void suspendUntilWoken(RoutineId id, std::coroutine_handle<> leaf);
    void wake(RoutineId id);

  private:
    enum class Wait { Time, RealTime, External };
    struct Slot {
        RoutineId id;
        const Component* owner;
        Routine::Handle root;
        std::coroutine_handle<> leaf;
        Wait wait;
        double wakeTime;
        std::uint64_t notBeforeFrame;
        bool stopped;
        bool running;
    };
    Slot* find(RoutineId id);
    const Slot* find(RoutineId id) const;
    void resume(std::size_t index);
    void collect();

    const Clock& clock_;
    RealClock realClock_;
    Log& log_;
    std::vector<Slot> slots_;
    RoutineId lastId_ = 0;
    int depth_ = 0;  // nesting of resume calls; frames are freed only at depth 0
};

}  // namespace platform

/*
 * Checks how a routine awaits the result of a call that finishes elsewhere. A Completion resolves
 * or fails, the scene's work queue carries the outcome, and a frame step resumes the waiting
 * routine on the stepping thread. Several tests share a small routine that writes what it saw into
 * a Result, so they can tell a value, an error and no resumption apart.
 */
#include "platform/core/async.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "platform/core/scene.hpp"

namespace platform {
namespace {

struct Owner : ComponentOf<Owner> {};

class AsyncTest : public testing::Test {
  protected:
    Log log{nullptr};
    Scene scene{&log};
    Owner& owner = scene.createObject("owner").addComponent<Owner>();
};

struct Result {
    int value = 0;
    std::string error;
    std::thread::id resumedOn;
    bool done = false;
};

// The call is taken by value, so the coroutine frame keeps its own copy across the suspension; r
// is a plain pointer and must outlive the routine.
Routine AwaitValue(Async<int> call, Result* r) {
    try {
        r->value = co_await call;
    } catch (const std::exception& e) {
        r->error = e.what();
    }
    r->resumedOn = std::this_thread::get_id();
    r->done = true;
}

TEST_F(AsyncTest, ResultFromAnotherThreadResumesTheRoutineOnTheMainThread) {
    Completion<int> call(scene.workQueue());
    Result r;
    owner.startRoutine(AwaitValue(call.async(), &r));
    // The lambda resolves a copy of call, so copies must share one state. Joining first means the
    // resolve has already happened when done is checked.
    std::thread worker([call] { call.resolve(42); });
    worker.join();
    EXPECT_FALSE(r.done);  // nothing happens until the frame runs the work queue
    scene.step(0.1);
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.value, 42);
    EXPECT_EQ(r.resumedOn, std::this_thread::get_id());
}

TEST_F(AsyncTest, FailureIsRethrownInTheRoutine) {
    Completion<int> call(scene.workQueue());
    Result r;
    owner.startRoutine(AwaitValue(call.async(), &r));
    call.fail("Unauthorized");
    scene.step(0.1);
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.error, "Unauthorized");
}

TEST_F(AsyncTest, AResultThatIsAlreadyThereIsTakenWithoutWaiting) {
    Completion<int> call(scene.workQueue());
    call.resolve(7);
    scene.step(0.1);
    ASSERT_TRUE(call.async().ready());
    Result r;
    owner.startRoutine(AwaitValue(call.async(), &r));
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.value, 7);
}

Routine AwaitTwice(Async<> first, Async<> second, int* steps) {
    co_await first;
    ++*steps;
    co_await waitSeconds(0.2);
    co_await second;
    ++*steps;
}

TEST_F(AsyncTest, VoidCallsAndTimedWaitsMix) {
    Completion<> first(scene.workQueue()), second(scene.workQueue());
    int steps = 0;
    owner.startRoutine(AwaitTwice(first.async(), second.async(), &steps));
    second.resolve();  // arrives while the routine still waits for the first
    scene.step(0.1);
    EXPECT_EQ(steps, 0);
    first.resolve();
    scene.step(0.1);
    EXPECT_EQ(steps, 1);
    // These two steps use up the 0.2 s wait; second was resolved long before, so awaiting it costs
    // no further frame.
    scene.step(0.1);
    scene.step(0.1);
    EXPECT_EQ(steps, 2);
}

TEST_F(AsyncTest, ACompletionForAStoppedRoutineIsDropped) {
    Completion<int> call(scene.workQueue());
    Result r;
    owner.startRoutine(AwaitValue(call.async(), &r));
    owner.stopAllRoutines();
    call.resolve(1);
    scene.step(0.1);
    EXPECT_FALSE(r.done);
}

}  // namespace
}  // namespace platform

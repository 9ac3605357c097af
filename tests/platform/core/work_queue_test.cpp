/*
 * Checks that work posted by other threads runs on the main thread inside scene.step, and that
 * routines can be started and completed from such threads. The workers only post pieces or resolve
 * completions. The containers that collect the results need no lock, because the posted pieces and
 * the routines run in step.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/async.hpp"
#include "platform/core/scene.hpp"

namespace platform {
namespace {

class WorkQueueTest : public testing::Test {
  protected:
    Log log{nullptr};
    Scene scene{&log};
};

TEST_F(WorkQueueTest, PiecesFromManyThreadsRunInQueueOrderOnTheMainThread) {
    constexpr int threads = 4, perThread = 500;
    std::vector<std::pair<int, int>> ran;  // (thread, sequence), touched only on the main thread
    bool offMainThread = false;
    const auto mainThread = std::this_thread::get_id();
    // Lets the main thread wait until all workers are running, so that the frames do not pass
    // before any of them has begun.
    std::atomic<int> started{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            ++started;
            for (int i = 0; i < perThread; ++i)
                scene.workQueue().post([&, t, i] {
                    offMainThread |= std::this_thread::get_id() != mainThread;
                    ran.emplace_back(t, i);
                });
        });
    // Frames run while the workers are still queueing.
    while (started < threads) std::this_thread::yield();
    for (int frame = 0; frame < 20; ++frame) scene.step(0.01);
    for (std::thread& w : workers) w.join();
    // After the joins nothing more can be posted, so this step runs whatever the earlier frames
    // missed.
    scene.step(0.01);

    ASSERT_EQ(ran.size(), std::size_t(threads * perThread));
    EXPECT_FALSE(offMainThread);
    // Pieces of different threads may interleave freely; the order is fixed only within one
    // thread, so each has its own counter.
    std::vector<int> next(threads, 0);
    for (const auto& [t, i] : ran) {
        ASSERT_EQ(i, next[std::size_t(t)]) << "thread " << t << " out of order";
        ++next[std::size_t(t)];
    }
    EXPECT_EQ(scene.workQueue().pending(), 0u);
}

TEST_F(WorkQueueTest, WorkQueuedWhileTheQueueRunsWaitsForTheNextFrame) {
    std::vector<int> ran;
    scene.workQueue().post([&] {
        ran.push_back(1);
        scene.workQueue().post([&] { ran.push_back(3); });
    });
    scene.workQueue().post([&] { ran.push_back(2); });
    scene.step(0.01);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    scene.step(0.01);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

// The routine outlives the call that creates it, so movesLeft is held by value and the trace must
// live until the last step.
Routine Progress(std::vector<std::string>* trace, int movesLeft) {
    trace->push_back("bar " + std::to_string(movesLeft));
    co_await waitFrame();
    trace->push_back("done " + std::to_string(movesLeft));
}

TEST_F(WorkQueueTest, ARoutinePieceRunsItsFirstStepWhenTaken) {
    std::vector<std::string> trace;
    std::thread worker([&] {
        for (int left = 3; left > 0; --left)
            scene.workQueue().postRoutine([&trace, left] { return Progress(&trace, left); });
    });
    worker.join();
    // The worker has finished, yet nothing has run: posting alone does not start a routine.
    EXPECT_TRUE(trace.empty());
    scene.step(0.01);
    EXPECT_EQ(trace, (std::vector<std::string>{"bar 3", "bar 2", "bar 1"}));
    scene.step(0.01);
    EXPECT_EQ(trace.size(), 6u);
    EXPECT_EQ(trace.back(), "done 1");
}

Routine Await(Async<int> call, int* out) {
    *out = co_await call;
}

TEST_F(WorkQueueTest, CompletionsFromWorkerThreads) {
    struct Owner : ComponentOf<Owner> {};
    Owner& owner = scene.createObject("o").addComponent<Owner>();
    constexpr int calls = 16;
    // Sized once, so the element addresses given to the routines stay valid. No square is -1, so a
    // call that did not complete is noticed.
    std::vector<int> results(calls, -1);
    std::vector<std::thread> workers;
    for (int i = 0; i < calls; ++i) {
        Completion<int> c(scene.workQueue());
        owner.startRoutine(Await(c.async(), &results[std::size_t(i)]));
        // The thread takes its own copy of the completion, since c goes out of scope at the end of
        // this pass.
        workers.emplace_back([c, i] { c.resolve(i * i); });
    }
    for (int frame = 0; frame < 5; ++frame) scene.step(0.01);
    for (std::thread& w : workers) w.join();
    // A worker may resolve its call after the five frames; this step delivers those results.
    scene.step(0.01);
    for (int i = 0; i < calls; ++i) EXPECT_EQ(results[std::size_t(i)], i * i);
}

}  // namespace
}  // namespace platform

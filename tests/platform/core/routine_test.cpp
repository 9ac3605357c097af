/*
 * Drives coroutines through a scene stepped in frames of 0.1 s and checks when they resume, stop,
 * fail and are freed. A component starts a routine, which runs up to its first wait inside that
 * call; later scene.step() calls resume it. The routines report through pointers to locals of the
 * test, so those locals must live as long as the routine can still run.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/scene.hpp"

namespace platform {
namespace {

struct Owner : ComponentOf<Owner> {};

class RoutineTest : public testing::Test {
  protected:
    // The order of these members matters: the scene takes the log's address and the owner is
    // created in the scene, so each must exist before the next.
    Log log{nullptr};
    Scene scene{&log};
    Owner& owner = scene.createObject("owner").addComponent<Owner>();

    // Steps frames of 0.1 s until `flag` is set; returns the number of frames (or -1 after 100).
    int framesUntil(const bool& flag) {
        // The flag is a reference that the routine sets during step(), so it is read again after
        // each frame. Counting from 1 makes the result the number of frames stepped.
        for (int frames = 1; frames <= 100; ++frames) {
            scene.step(0.1);
            if (flag) return frames;
        }
        return -1;
    }
};

Routine SetAfter(double seconds, bool* flag) {
    co_await waitSeconds(seconds);
    *flag = true;
}

// For 0.25 s, the frames end at 0.1, 0.2 and 0.3 s, so the third is the first one past the time.
TEST_F(RoutineTest, WaitSecondsResumesInTheFirstFrameAtOrPastTheTime) {
    struct Case {
        double seconds;
        int frames;
    };
    // Frames of 0.1 s; a wait of 0 still lasts one frame.
    for (const Case c : {Case{0.0, 1}, Case{0.1, 1}, Case{0.25, 3}, Case{0.5, 5}, Case{1.0, 10}}) {
        SCOPED_TRACE(c.seconds);
        bool done = false;
        // An id of 0 would mean that the routine was not started.
        ASSERT_NE(owner.startRoutine(SetAfter(c.seconds, &done)), 0u);
        EXPECT_FALSE(done);
        EXPECT_EQ(framesUntil(done), c.frames);
    }
}

TEST_F(RoutineTest, WaitsFollowTheScaledClock) {
    bool done = false;
    // At half speed a step of 0.1 s moves the clock by 0.05 s, so a wait of 0.5 s takes 10 frames.
    scene.clock().setTimeScale(0.5f);
    owner.startRoutine(SetAfter(0.5, &done));
    EXPECT_EQ(framesUntil(done), 10);
}

Routine CountFrames(int* count) {
    for (;;) {
        // Counting comes before the wait, so the first count falls inside startRoutine: 1, then 5
        // frames make 6.
        ++*count;
        co_await waitFrame();
    }
}

TEST_F(RoutineTest, FirstStepRunsAtOnceThenOncePerFrame) {
    int count = 0;
    const RoutineId id = owner.startRoutine(CountFrames(&count));
    EXPECT_EQ(count, 1);
    for (int i = 0; i < 5; ++i) scene.step(0.1);
    EXPECT_EQ(count, 6);
    EXPECT_TRUE(scene.routines().isRunning(id));
    owner.stopRoutine(id);
    scene.step(0.1);
    EXPECT_EQ(count, 6);
    EXPECT_FALSE(scene.routines().isRunning(id));
}

Routine Inner(std::vector<int>* trace) {
    trace->push_back(1);
    co_await waitSeconds(0.2);
    trace->push_back(2);
}

Routine Outer(std::vector<int>* trace) {
    trace->push_back(0);
    // The inner routine's steps run in place of this one. When it ends, this routine goes on in
    // the same frame, without waiting for another.
    co_await Inner(trace);
    trace->push_back(3);
    co_await Inner(trace);
    trace->push_back(4);
}

TEST_F(RoutineTest, AwaitingARoutineRunsItAsAStep) {
    std::vector<int> trace;
    owner.startRoutine(Outer(&trace));
    EXPECT_EQ(trace, (std::vector<int>{0, 1}));
    scene.step(0.1);
    EXPECT_EQ(trace, (std::vector<int>{0, 1}));
    scene.step(0.1);
    // The second frame completes the 0.2 s wait: Inner adds 2, Outer adds 3, and the next Inner
    // adds 1 before it waits again.
    EXPECT_EQ(trace, (std::vector<int>{0, 1, 2, 3, 1}));
    scene.step(0.1);
    scene.step(0.1);
    EXPECT_EQ(trace, (std::vector<int>{0, 1, 2, 3, 1, 2, 4}));
    EXPECT_EQ(scene.routines().count(), 0u);
}

TEST_F(RoutineTest, StoppingOneComponentsRoutinesLeavesOthersRunning) {
    Owner& other = scene.createObject("other").addComponent<Owner>();
    int mine = 0, theirs = 0;
    owner.startRoutine(CountFrames(&mine));
    owner.startRoutine(CountFrames(&mine));
    const RoutineId otherId = other.startRoutine(CountFrames(&theirs));
    scene.step(0.1);
    owner.stopRoutine(otherId);  // not its routine: ignored
    owner.stopAllRoutines();
    scene.step(0.1);
    // Two routines counted once at the start and once in the first frame: 2 * 2 = 4. The other
    // component's routine also counted in the second frame, giving 3.
    EXPECT_EQ(mine, 4);
    EXPECT_EQ(theirs, 3);
    EXPECT_TRUE(scene.routines().isRunning(otherId));
}

TEST_F(RoutineTest, ARoutineMayStopItsOwnersRoutinesIncludingItself) {
    struct Self : ComponentOf<Self> {
        int after = 0;
        static Routine StopAll(Self* self) {
            co_await waitFrame();
            self->stopAllRoutines();
            ++self->after;  // still runs: the stop takes effect at the next wait
            co_await waitFrame();
            ++self->after;
        }
    };
    Self& s = scene.createObject("self").addComponent<Self>();
    int count = 0;
    s.startRoutine(CountFrames(&count));
    s.startRoutine(Self::StopAll(&s));
    for (int i = 0; i < 3; ++i) scene.step(0.1);
    EXPECT_EQ(s.after, 1);
    EXPECT_EQ(count, 2);  // the first step, then the frame before the stop
    EXPECT_EQ(scene.routines().count(), 0u);
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutinesAndInactiveObjectsStartNone) {
    int count = 0;
    owner.startRoutine(CountFrames(&count));
    owner.object().setActive(false);
    scene.step(0.1);
    EXPECT_EQ(count, 1);
    // The count stays at 1 after this, so calling the coroutine function alone runs none of its
    // body; startRoutine has to accept it first.
    EXPECT_EQ(owner.startRoutine(CountFrames(&count)), 0u);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(log.contains("inactive"));
}

Routine Throws(bool* reached) {
    co_await waitFrame();
    *reached = true;
    throw std::runtime_error("Destination host unreachable");
}

Routine Catches(std::string* message) {
    bool reached = false;
    try {
        // The exception leaves the awaited routine at this co_await, where an ordinary catch can
        // take it.
        co_await Throws(&reached);
    } catch (const std::exception& e) {
        *message = e.what();
    }
}

TEST_F(RoutineTest, ErrorsPassToTheAwaitingRoutineOrEndUpInTheLog) {
    std::string message;
    owner.startRoutine(Catches(&message));
    scene.step(0.1);
    EXPECT_EQ(message, "Destination host unreachable");

    bool reached = false;
    // Nothing awaits this one, so its error goes to the log and the scene keeps stepping.
    owner.startRoutine(Throws(&reached));
    scene.step(0.1);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(log.contains("Routine ended by an error: Destination host unreachable"));
    EXPECT_EQ(scene.routines().count(), 0u);
}

TEST_F(RoutineTest, DestroyingTheOwnerFreesItsRoutines) {
    // The destructor runs when the suspended coroutine's frame is destroyed, which makes the
    // release visible from outside.
    struct Guard {
        int* freed;
        ~Guard() { ++*freed; }
    };
    struct Holder {
        static Routine Hold(int* freed) {
            Guard g{freed};
            for (;;) co_await waitFrame();
        }
    };
    int freed = 0;
    owner.startRoutine(Holder::Hold(&freed));
    scene.destroy(owner.object());
    // destroy() marks the object, and the routine is released during the next step.
    EXPECT_EQ(freed, 0);
    scene.step(0.1);
    EXPECT_EQ(freed, 1);
}

}  // namespace
}  // namespace platform

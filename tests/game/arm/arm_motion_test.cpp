// The arm in motion: hold cross-fades, the arc of a step, idle fidgets, tapping and the win pose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/game/support/test_table.hpp"

namespace varnel::game::testing {
namespace {

// ASSERT_TRUE leaves only this helper, so a test goes on even when the table did not come to rest.
void StartTwoPlayer(TestTable& t) {
    t.game->gameMode = Game::GameMode::TwoPlayer;
    t.game->StartGame();
    ASSERT_TRUE(t.runUntilIdle());
}

// Number of times the arm's animator started a state over `seconds`.
int CountStarts(TestTable& t, const Arm& arm, double seconds) {
    int starts = 0;
    float last = arm.anim->stateTime();
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0); ++frame) {
        t.runner.step(1);
        // A fall in state time marks a start, so a Tap that follows a Tap is counted, which
        // comparing state names would miss.
        if (arm.anim->stateTime() < last) ++starts;
        last = arm.anim->stateTime();
    }
    return starts;
}

TEST(ArmMotion, TheFirstStepStartsItsHoldStateAfterATenthOfASecond) {
    TestTable t;
    StartTwoPlayer(t);
    const Arm& arm = *t.arms[0];
    t.touch("e2");
    t.touch("e4");     // the move starts in this frame
    t.runner.step(5);  // 1/12 s
    EXPECT_EQ(arm.anim->currentState(), "Idle");
    // Seven frames, about 0.117 s, have now passed, which is beyond the 0.1 s at which the hold
    // state begins.
    t.runner.step(2);
    EXPECT_EQ(arm.anim->currentState(), "HoldPawn");
    EXPECT_TRUE(arm.anim->inTransition());
}

TEST(ArmMotion, EachStepRisesOnAnArcAboveTheStraightLine) {
    TestTable t;
    StartTwoPlayer(t);
    const Arm& arm = *t.arms[0];
    t.touch("e2");
    t.touch("e4");
    // Step 0 takes nothing down (arc L / 3.5 + 0.05); step 1 sets the pawn down (L / 3.5 + 0.09).
    for (float base : {0.05f, 0.09f}) {
        SCOPED_TRACE(base);
        // Catches the step near its start, so that the end points read below belong to it. In the
        // second round this waits for the timer to start over.
        ASSERT_TRUE(t.runner.runUntil([&] { return arm.moveTimer < 0.1f; }, 120));
        const platform::Vec3 from = arm.moveFromPos;
        const platform::Vec3 to = arm.moveToPos;
        const float expected = glm::distance(from, to) / 3.5f + base;
        float highest = 0.0f;
        while (arm.moveTimer < 1.0f) {
            t.runner.step(1);
            // Progress along the line is eased: a timer of 0.25 gives about 0.15, and 0.5 gives
            // 0.5. Subtracting the line's height at that progress leaves just the arc.
            const float e = (1.0f - std::cos(3.1415927f * arm.moveTimer)) / 2.0f;
            highest =
                std::max(highest, arm.transform().position().y - (from.y + (to.y - from.y) * e));
        }
        EXPECT_LE(highest, expected + 1e-5f);
        // The frames may miss the exact peak, hence the 4 % allowance.
        EXPECT_GE(highest, expected * 0.96f);
        EXPECT_LT(glm::distance(arm.transform().position(), to), 1e-5f);
    }
}

TEST(ArmMotion, OnlyTheWaitingArmFidgetsAndOnlyDuringAMatch) {
    TestTable t;
    // The two counts run one after the other, so 20 s pass in total.
    EXPECT_EQ(CountStarts(t, *t.arms[0], 10.0) + CountStarts(t, *t.arms[1], 10.0), 0);
    StartTwoPlayer(t);
    // White to move: black's arm fidgets every 3.2 to 6 s (the first after 1 s), white's keeps
    // still.
    int black = 0;
    int white = 0;
    // Both arms are watched in the same frames. CountStarts steps the table itself and would give
    // each arm a stretch of time of its own.
    float lastBlack = t.arms[1]->anim->stateTime();
    float lastWhite = t.arms[0]->anim->stateTime();
    for (int frame = 0; frame < 30 * 60; ++frame) {
        t.runner.step(1);
        black += t.arms[1]->anim->stateTime() < lastBlack ? 1 : 0;
        white += t.arms[0]->anim->stateTime() < lastWhite ? 1 : 0;
        lastBlack = t.arms[1]->anim->stateTime();
        lastWhite = t.arms[0]->anim->stateTime();
    }
    EXPECT_EQ(white, 0);
    // The first fidget at 1 s leaves 29 s: at least 29 / 6, rounded down to 4, more must follow,
    // and at most 29 / 3.2, rounded down to 9, plus one to spare. Counts from 5 to 11 pass.
    EXPECT_GE(black, 1 + static_cast<int>(29.0 / 6.0));
    EXPECT_LE(black, 1 + static_cast<int>(29.0 / 3.2) + 1);
    const auto state = t.arms[1]->anim->currentState();
    EXPECT_TRUE(state == "Tap" || state == "Wrist") << state;
}

TEST(ArmMotion, TheLoserTapsAndTheWinnerPullsIn) {
    TestTable t;
    StartTwoPlayer(t);
    t.arms[1]->StartTapping();
    t.arms[0]->PlayWinAnim();
    // Taps at 0.2 s and then every 1.5 s: two within 3 s.
    EXPECT_EQ(CountStarts(t, *t.arms[1], 3.0), 2);
    EXPECT_EQ(t.arms[1]->anim->currentState(), "Tap");
    EXPECT_EQ(t.arms[0]->anim->currentState(), "Win");
    const platform::Vec3 rest = t.arms[0]->defaultPos;
    EXPECT_LT(glm::distance(t.arms[0]->transform().position(),
                            platform::Vec3{rest.x, rest.y, 0.75f * rest.z}),
              1e-5f);
    t.game->BackButtonPressed();
    // No frame runs in between, so the reset has to clear both flags and put the arm back at once.
    EXPECT_FALSE(t.arms[0]->winning || t.arms[1]->tapping);
    EXPECT_EQ(t.arms[0]->transform().position(), rest);
}

TEST(ArmMotion, TheDropSoundVariesItsPitch) {
    TestTable t;
    StartTwoPlayer(t);
    t.playByTouch({"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6"});
    int drops = 0;
    for (const auto& played : t.scene.audio().history()) {
        if (played.clip->name != "drop") continue;
        ++drops;
        EXPECT_GE(played.pitch, 0.9f);
        EXPECT_LE(played.pitch, 1.1f);
    }
    // Six quiet moves put down one piece each; a capture would add a second sound.
    EXPECT_EQ(drops, 6);
}

}  // namespace
}  // namespace varnel::game::testing

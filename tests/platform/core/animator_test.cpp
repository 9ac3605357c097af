/*
 * Checks how an Animator poses named nodes below its object as the scene steps in 0.1 s frames.
 * The fixture builds an arm with three states; a test picks a state by play or crossFade, steps
 * the scene and then reads the node's local angles. Angles are read after a step, since stepping
 * is what advances the animation.
 */
#include "platform/core/animator.hpp"

#include <gtest/gtest.h>

#include "platform/core/scene.hpp"

namespace platform {
namespace {

float yAngle(const SceneObject& o) {
    return o.transform().localEulerAngles().y;
}

// An arm whose "hand" node turns about y: "Idle" holds 0°, "Wave" goes 0° -> 90° over 1 s,
// "Hold" holds 40° and lasts 0.5 s.
class AnimatorTest : public testing::Test {
  protected:
    void SetUp() override {
        anim.addState({"Idle", 1.0f, true, {{"hand", {{0.0f, fromEuler({0, 0, 0})}}}}});
        anim.addState({"Wave",
                       1.0f,
                       false,
                       {{"hand", {{0.0f, fromEuler({0, 0, 0})}, {1.0f, fromEuler({0, 90, 0})}}}}});
        anim.addState({"Hold", 0.5f, true, {{"hand", {{0.0f, fromEuler({0, 40, 0})}}}}});
    }
    Log log{nullptr};
    Scene scene{&log};
    SceneObject& arm = scene.createObject("arm");
    // The hand sits two levels below the arm, so a track must find its node by name among deeper
    // descendants, not just direct children.
    SceneObject& hand = scene.createObject("hand", &scene.createObject("forearm", &arm));
    Animator& anim = arm.addComponent<Animator>();
};

TEST_F(AnimatorTest, PlaysTheFirstStateAndJumpsToAnother) {
    scene.step(0.1);
    EXPECT_EQ(anim.currentState(), "Idle");
    EXPECT_NEAR(yAngle(hand), 0.0f, 1e-3f);
    anim.play("Wave");
    // Five steps reach 0.5 s of the 1 s turn, so 90 * 0.5 = 45 degrees; the ten further down run
    // on to 1.5 s, past the end.
    for (int i = 0; i < 5; ++i) scene.step(0.1);
    EXPECT_NEAR(yAngle(hand), 45.0f, 1e-2f);
    for (int i = 0; i < 10; ++i) scene.step(0.1);
    EXPECT_NEAR(yAngle(hand), 90.0f, 1e-2f);  // not looping: holds the last key
    anim.play("Missing");
    EXPECT_EQ(anim.currentState(), "Wave");
    EXPECT_TRUE(log.contains("no state named \"Missing\""));
}

TEST_F(AnimatorTest, CrossFadeTakesAFractionOfTheTargetsLength) {
    scene.step(0.1);
    anim.crossFade("Hold", 0.4f);  // 0.4 of 0.5 s: a fade of 0.2 s
    EXPECT_TRUE(anim.inTransition());
    // The target already counts as the current state while the fade is still running.
    EXPECT_EQ(anim.currentState(), "Hold");
    scene.step(0.1);
    EXPECT_NEAR(yAngle(hand), 20.0f,
                0.5f);  // halfway between 0° and 40° (nlerp, nearly linear here)
    scene.step(0.1);
    EXPECT_FALSE(anim.inTransition());
    EXPECT_NEAR(yAngle(hand), 40.0f, 1e-2f);
}

TEST_F(AnimatorTest, AfterUpdateCodeSeesAndOverridesThePose) {
    struct Override : ComponentOf<Override> {
        SceneObject* hand = nullptr;
        // Stays -1 if onAfterUpdate does not run, which then fails the check for 40.
        float seen = -1;
        void onAfterUpdate() override {
            seen = hand->transform().localEulerAngles().y;
            hand->transform().setLocalEulerAngles({0, 10, 0});
        }
    };
    Override& o = arm.addComponent<Override>();
    o.hand = &hand;
    anim.play("Hold");
    scene.step(0.1);
    EXPECT_NEAR(o.seen, 40.0f, 1e-2f);  // the animation already ran this frame
    EXPECT_NEAR(yAngle(hand), 10.0f, 1e-2f);
}

TEST_F(AnimatorTest, NodesNotInTheStateKeepTheirRestPose) {
    SceneObject& finger = scene.createObject("finger", &hand);
    finger.transform().setLocalEulerAngles({0, 0, 30});
    anim.addState({"Tap", 0.5f, true, {{"finger", {{0.0f, fromEuler({0, 0, 60})}}}}});
    anim.play("Tap");
    scene.step(0.1);
    EXPECT_NEAR(finger.transform().localEulerAngles().z, 60.0f, 1e-2f);
    // Idle has no track for the finger, so it must return to the 30 degrees set before Tap was
    // played, not stay at 60.
    anim.play("Idle");
    scene.step(0.1);
    EXPECT_NEAR(finger.transform().localEulerAngles().z, 30.0f, 1e-2f);
}

TEST_F(AnimatorTest, ACopyAnimatesItsOwnNodes) {
    SceneObject& copy = scene.instantiate(arm, {1, 0, 0}, Quat(1, 0, 0, 0));
    // No states are added to the copy here, so playing Hold relies on instantiate having carried
    // them over.
    copy.getComponent<Animator>()->play("Hold");
    scene.step(0.1);
    EXPECT_NEAR(yAngle(*copy.findDescendant("hand")), 40.0f, 1e-2f);
    EXPECT_NEAR(yAngle(hand), 0.0f, 1e-2f);
}

}  // namespace
}  // namespace platform

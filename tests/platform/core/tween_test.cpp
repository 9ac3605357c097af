/*
 * Checks the easing curves on their own, then the tweens a scene runs on an object's position and
 * scale. The tests start a tween through scene.tweens(), advance time by fixed amounts with
 * scene.step and read the transform, so no real clock is involved. A finished tween must land
 * exactly on its target or resting value and no longer be counted.
 */
#include <gtest/gtest.h>

#include "platform/core/scene.hpp"

namespace platform {
namespace {

TEST(Ease, CurvesStartAtZeroAndEndAtOne) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InOutSine,
                   Ease::InBack, Ease::OutBack, Ease::OutBounce}) {
        EXPECT_NEAR(ease(e, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(ease(e, 1.0f), 1.0f, 1e-6f);
        EXPECT_NEAR(ease(e, 2.0f), 1.0f, 1e-6f);  // progress is limited to 0..1
    }
}

TEST(Ease, KnownValues) {
    struct Case {
        Ease curve;
        float t, expected;
    };
    // The two Back cases mirror each other, InBack(t) = 1 - OutBack(1 - t): at 0.5 that is 1 -
    // 1.0876975 = -0.0876975.
    const Case cases[] = {
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},  // first arc lands on 1
        {Ease::OutBounce, 0.5f, 0.765625f},  // on the second arc: 7.5625 (0.5 - 1.5/2.75)² + 0.75
        {Ease::OutBounce, 1.5f / 2.75f, 0.75f},     // top of the second arc
        {Ease::OutBounce, 2.25f / 2.75f, 0.9375f},  // top of the third
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutBack, 0.5f, 1.0876975f},  // overshoots
        {Ease::InBack, 0.5f, -0.0876975f},  // undershoots
    };
    for (const Case& c : cases) EXPECT_NEAR(ease(c.curve, c.t), c.expected, 1e-5f) << c.t;
    EXPECT_EQ(easeFromName("easeOutBounce"), Ease::OutBounce);
    EXPECT_EQ(easeFromName("easeInOutSine"), Ease::InOutSine);
    // An unknown name gives the linear curve instead of an error.
    EXPECT_EQ(easeFromName("nonsense"), Ease::Linear);
}

class TweenTest : public testing::Test {
  protected:
    Log log{nullptr};
    Scene scene{&log};
    SceneObject& cam = scene.createObject("cam");
};

TEST_F(TweenTest, ShakeStaysOnItsLineAndComesBackToRest) {
    const Vec3 rest{0, 1, -2};
    // The direction has length 1, so amount is (0, -0.024, 0.032) with length 0.04.
    const Vec3 amount = Vec3(0, 0.6f, -0.8f) * -0.04f;
    cam.transform().setLocalPosition(rest);
    scene.tweens().shakePosition(cam, {.x = amount.x, .y = amount.y, .z = amount.z, .time = 0.15f});
    bool moved = false;
    // Eight frames last 0.133 s, so the shake is still running after each of them; the ninth,
    // below, reaches 0.15 s.
    for (int frame = 0; frame < 8; ++frame) {
        scene.step(1.0 / 60);
        const Vec3 offset = cam.transform().localPosition() - rest;
        moved |= glm::length(offset) > 1e-4f;
        EXPECT_LE(glm::length(offset), glm::length(amount) + 1e-6f);
        // The cross product of parallel vectors is zero.
        EXPECT_NEAR(glm::length(glm::cross(offset, amount)), 0.0f, 1e-6f);  // along the line only
    }
    EXPECT_TRUE(moved);
    scene.step(1.0 / 60);  // 0.15 s have passed
    EXPECT_EQ(cam.transform().localPosition(), rest);
    EXPECT_EQ(scene.tweens().count(), 0u);
}

TEST_F(TweenTest, ASecondShakeReturnsToTheSameRestingPlace) {
    cam.transform().setLocalPosition({1, 2, 3});
    scene.tweens().shakePosition(cam, {.x = 0.5f, .time = 0.2f});
    scene.step(0.05);
    // The first shake is still running and may have moved the object, so its current position
    // cannot serve as the resting place.
    scene.tweens().shakePosition(cam, {.x = 0.5f, .time = 0.2f});
    // Five steps make 0.25 s, longer than the 0.2 s of the second shake.
    for (int i = 0; i < 5; ++i) scene.step(0.05);
    EXPECT_EQ(cam.transform().localPosition(), Vec3(1, 2, 3));
}

TEST_F(TweenTest, ScaleToFollowsTheCurveAndEndsOnTheTarget) {
    cam.transform().setLocalScale(Vec3(0.0f));
    scene.tweens().scaleTo(cam,
                           {.x = 1, .y = 1, .z = 1, .time = 0.5f, .easeType = Ease::OutBounce});
    for (int frame = 1; frame <= 4; ++frame) {
        scene.step(0.1);
        // Going from 0 to 1, the scale equals the eased progress itself: 0.2, 0.4, 0.6 and 0.8 go
        // into the curve.
        EXPECT_NEAR(cam.transform().localScale().y,
                    ease(Ease::OutBounce, 0.1f * float(frame) / 0.5f), 1e-5f);
    }
    scene.step(0.1);
    EXPECT_EQ(cam.transform().localScale(), Vec3(1.0f));
    EXPECT_EQ(scene.tweens().count(), 0u);
}

TEST_F(TweenTest, DestroyingTheObjectEndsItsTweens) {
    scene.tweens().scaleTo(cam, {.time = 1.0f});
    scene.destroy(cam);
    scene.step(0.1);
    EXPECT_EQ(scene.tweens().count(), 0u);
    scene.step(0.1);  // nothing touches the freed object (AddressSanitizer would tell)
}

}  // namespace
}  // namespace platform

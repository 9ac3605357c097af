/*
 * Checks the rotation helpers and how a Transform combines them along a chain of parents. The
 * rotation tests fix the conventions: degrees, a turn about y that takes +z towards +x, and the
 * order z, x, y. The transform tests build on these, setting world values and reading local ones
 * or the reverse. Rotations are mostly compared by what they do to a vector, because q and -q are
 * the same rotation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/scene.hpp"

namespace platform {
namespace {

void expectNear(Vec3 actual, Vec3 expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// The frame's defining identity: θ about y turns (0, 0, 1) into (sin θ, 0, cos θ).
TEST(Rotation, TurnAboutYFollowsTheLeftHandedConvention) {
    for (float theta : {0.0f, 30.0f, 90.0f, 180.0f, -45.0f, 270.0f}) {
        const float r = glm::radians(theta);
        expectNear(fromEuler({0, theta, 0}) * Vec3(0, 0, 1), {std::sin(r), 0, std::cos(r)});
        expectNear(angleAxis(theta, {0, 1, 0}) * Vec3(0, 0, 1), {std::sin(r), 0, std::cos(r)});
    }
}

TEST(Rotation, EulerAnglesApplyZThenXThenY) {
    const Vec3 angles{30, 50, 70};
    const Vec3 v{0.3f, -0.2f, 0.9f};
    // The innermost turn acts first, so this reads z, then x, then y.
    const Vec3 stepwise =
        angleAxis(50, {0, 1, 0}) * (angleAxis(30, {1, 0, 0}) * (angleAxis(70, {0, 0, 1}) * v));
    expectNear(fromEuler(angles) * v, stepwise);
}

TEST(Rotation, EulerRoundTrip) {
    // The angles are chosen to have one answer: y and z lie in 0 to 360, and x stays less than 90
    // degrees from level, so 350 must come back as 350 and not -10.
    const Vec3 cases[] = {{0, 0, 0},      {10, 20, 30}, {350, 10, 5},
                          {80, 200, 300}, {0, 180, 0},  {45, 0, 90}};
    for (Vec3 e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        expectNear(toEuler(fromEuler(e)), e, 1e-2f);
    }
    // Looking straight down: the angles differ, the rotation must not.
    for (Vec3 e : {Vec3{90, 30, 20}, Vec3{270, 10, 40}}) {
        // With x at 90 or 270 the turns about y and z share one axis, so many pairs of angles give
        // the same rotation.
        const Quat back = fromEuler(toEuler(fromEuler(e)));
        expectNear(back * Vec3(1, 2, 3), fromEuler(e) * Vec3(1, 2, 3), 1e-3f);
    }
}

TEST(Rotation, NlerpIsClampedAndTakesTheShorterArc) {
    const Quat a = fromEuler({0, 10, 0}), b = fromEuler({0, 50, 0});
    // Factors of -1 and 2 lie outside 0 to 1 and must give the end points, not run past them.
    expectNear(nlerp(a, b, -1) * Vec3(0, 0, 1), a * Vec3(0, 0, 1));
    expectNear(nlerp(a, b, 2) * Vec3(0, 0, 1), b * Vec3(0, 0, 1));
    expectNear(toEuler(nlerp(a, b, 0.5f)), {0, 30, 0}, 1e-2f);
    // -b is the same rotation; the interpolation must not swing the long way round.
    expectNear(toEuler(nlerp(a, -b, 0.5f)), {0, 30, 0}, 1e-2f);
}

class TransformTest : public testing::Test {
  protected:
    Log log{nullptr};
    Scene scene{&log};
};

TEST_F(TransformTest, WorldPoseFollowsTheParents) {
    SceneObject& parent = scene.createObject("parent");
    parent.transform().setLocalPosition({1, 2, 3});
    parent.transform().setLocalEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    SceneObject& child = scene.createObject("child", &parent);
    child.transform().setLocalPosition({0, 0, 1});
    // (0, 0, 1) scaled by 2 and turned 90° about y is (2, 0, 0).
    expectNear(child.transform().position(), {3, 2, 3});
    expectNear(child.transform().forward(), {1, 0, 0});
    expectNear(child.transform().lossyScale(), {2, 2, 2});

    child.transform().setPosition({1, 2, 5});
    // The world offset from the parent is (0, 0, 2). Undoing the 90 degree turn gives (-2, 0, 0),
    // and dividing by the scale of 2 gives (-1, 0, 0).
    expectNear(child.transform().localPosition(), {-1, 0, 0});
    child.transform().setRotation(fromEuler({0, 180, 0}));
    // A world turn of 180 less the parent's 90 leaves 90.
    expectNear(child.transform().localEulerAngles(), {0, 90, 0}, 1e-2f);
}

TEST_F(TransformTest, AttachAndDetachKeepTheWorldPose) {
    SceneObject& arm = scene.createObject("arm");
    arm.transform().setPosition({0.5f, 0, -0.2f});
    arm.transform().setEulerAngles({0, 45, 0});
    arm.transform().setLocalScale({0.5f, 0.5f, 0.5f});
    SceneObject& piece = scene.createObject("piece");
    piece.transform().setPosition({0.6f, 0.1f, 0});
    piece.transform().setEulerAngles({0, 10, 0});

    piece.setParent(&arm);
    ASSERT_EQ(piece.parent(), &arm);
    expectNear(piece.transform().position(), {0.6f, 0.1f, 0});
    expectNear(piece.transform().eulerAngles(), {0, 10, 0}, 1e-2f);
    // The arm is scaled by 0.5, so the piece's local scale has to become 2 for its world size to
    // stay 1.
    expectNear(piece.transform().lossyScale(), {1, 1, 1});

    arm.transform().setPosition({0.7f, 0, -0.2f});  // the carried piece moves with the arm
    expectNear(piece.transform().position(), {0.8f, 0.1f, 0});

    piece.setParent(nullptr);
    EXPECT_EQ(piece.parent(), nullptr);
    // Without a parent, local and world values are the same, so these show the pose that was kept.
    expectNear(piece.transform().localPosition(), {0.8f, 0.1f, 0});
    expectNear(piece.transform().localScale(), {1, 1, 1});

    // Attaching without keeping the pose takes the local values as they are.
    piece.setParent(&arm, false);
    expectNear(piece.transform().localPosition(), {0.8f, 0.1f, 0});
}

TEST_F(TransformTest, RotateAroundAWorldAxis) {
    SceneObject& o = scene.createObject("piece");
    o.transform().setPosition({1, 0, 0});
    // Both the position and the orientation turn: half a turn about z takes x from 1 to -1 and
    // points up downwards.
    o.transform().rotateAround({0, 0, 0}, {0, 0, 1}, 180);
    expectNear(o.transform().position(), {-1, 0, 0});
    expectNear(o.transform().up(), {0, -1, 0});
    o.transform().rotate({0, 0, 180});  // about its own z: upright again
    expectNear(o.transform().up(), {0, 1, 0});
}

}  // namespace
}  // namespace platform

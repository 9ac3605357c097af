/*
 * Checks the arithmetic that turns a target point into a pose of the arm: hand height by piece
 * name, reach angle from the target's z, and root position from target, height, offsets and angle.
 * White's and black's arms are compared as mirror images, and expected values are written out as
 * numbers or rebuilt from sine and cosine. The drop-off points and the rows for captured pieces
 * are checked as well. No scene or running game is needed, since each result depends only on the
 * arm's fields and the arguments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "game/arm/ArmReach.h"
#include "game/arm/TableGeometry.h"

namespace varnel::game {
namespace {

constexpr float kEps = 1e-5f;

// Compares each axis on its own, so a failure shows which coordinate is off.
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, kEps);
    EXPECT_NEAR(a.y, b.y, kEps);
    EXPECT_NEAR(a.z, b.z, kEps);
}

// Names match exactly and by case, and an unknown one gives -1: the piece is called "Castle", so
// "Rook" has no height, and neither has "queen".
TEST(ArmReach, HandHeightsByPieceName) {
    const ArmReach reach;
    struct Case {
        const char* name;
        float height;
    } cases[] = {{"Pawn", 0.055f},   {"Castle", 0.055f}, {"Knight", 0.055f},
                 {"Bishop", 0.055f}, {"Queen", 0.072f},  {"King", 0.07626f},
                 {"Rook", -1.0f},    {"queen", -1.0f},   {"", -1.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(reach.GetYPos(c.name), c.height) << c.name;
}

// The angle runs linearly over 45 degrees along z and ignores x. For white it is 45 * (z - e) /
// (2e), so z = 0 gives -22.5 and z = 3e gives 45; black's runs the other way.
TEST(ArmReach, ReachAngleSpansTheBoardForEachArm) {
    ArmReach white;
    ArmReach black;
    black.isPlayer1 = false;
    const float e = white.edge;
    struct Case {
        float z;
        float white;
        float black;
    } cases[] = {{-e, -45.0f, 0.0f},
                 {0.0f, -22.5f, -22.5f},
                 {e, 0.0f, -45.0f},
                 // Not clamped beyond the board.
                 {3.0f * e, 45.0f, -90.0f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(white.GetAngleTo({0.3f, 0.0f, c.z}), c.white, kEps) << c.z;
        EXPECT_NEAR(black.GetAngleTo({-0.3f, 0.0f, c.z}), c.black, kEps) << c.z;
    }
}

TEST(ArmReach, RootStandsOneForearmAwayTowardsTheArmsSide) {
    ArmReach white;
    white.handOffset = {0.01f, 0.02f, 0.03f};
    white.armOffset = {0.001f, 0.002f, 0.003f};
    const glm::vec3 target{0.05f, 0.0f, 0.0f};
    const glm::vec3 lift{0.0f, 0.055f, 0.0f};
    const float s = 0.222574f * std::sin(22.5f * 3.1415927f / 180.0f);
    const float c = 0.222574f * std::cos(22.5f * 3.1415927f / 180.0f);
    ExpectNear(white.GetCalculatedPosition(target, lift, -22.5f),
               target + lift + white.handOffset + white.armOffset + glm::vec3{s, 0.0f, -c});
    // Rounded literals pin the expected values themselves: 0.222574 * sin 22.5° is about 0.0852,
    // and with the cosine about 0.2056.
    EXPECT_NEAR(s, 0.0852f, 1e-4f);
    EXPECT_NEAR(c, 0.2056f, 1e-4f);

    ArmReach black;
    black.isPlayer1 = false;
    ExpectNear(black.GetCalculatedPosition(target, lift, -22.5f),
               target + lift + glm::vec3{-s, 0.0f, c});
    // At angle 0 the reach is straight along z.
    ExpectNear(black.GetCalculatedPosition({}, {}, 0.0f), {0.0f, 0.0f, 0.222574f});
}

// Only the sign of defaultPos.x matters, and zero counts as negative. The result is a fixed point
// and not an offset from the rest position: x = 0.4 gives 0.6, while x = 0 gives -0.6.
TEST(ArmReach, DropOffPoints) {
    ArmReach arm;
    arm.defaultPos = {0.4f, 0.1f, -0.3f};
    ExpectNear(arm.GetOffPos(), {0.6f, -0.015f, 0.0f});
    arm.defaultPos.x = -0.4f;
    ExpectNear(arm.GetOffPos(), {-0.6f, -0.015f, 0.0f});
    arm.defaultPos.x = 0.0f;
    ExpectNear(arm.GetOffPos(), {-0.6f, -0.015f, 0.0f});
}

// Each colour's captured pieces fill two rows of eight beside the board on the capturer's side,
// from the capturer's end, clear of the board's frame and of each other.
TEST(ArmReach, CapturedPiecesStandInRows) {
    for (const bool white : {true, false}) {
        const float side = white ? 1.0f : -1.0f;
        ExpectNear(CapturedPiecePlace(white, 0),
                   {side * kCapturedRowX, kTableTop, side * (kEdge - kSquare * 0.5f)});
        ExpectNear(CapturedPiecePlace(white, 7),
                   {side * kCapturedRowX, kTableTop, -side * (kEdge - kSquare * 0.5f)});
        ExpectNear(CapturedPiecePlace(white, 8), {side * (kCapturedRowX + kCapturedRowGap),
                                                  kTableTop, side * (kEdge - kSquare * 0.5f)});
        // Fifteen places are enough, since a side can lose every piece but its king.
        for (int a = 0; a < 15; ++a) {
            const glm::vec3 p = CapturedPiecePlace(white, a);
            EXPECT_GT(std::fabs(p.x), kEdge + 0.045f) << a;  // off the frame, a foot's width
            for (int b = 0; b < a; ++b)
                EXPECT_GT(glm::distance(p, CapturedPiecePlace(white, b)), 0.04f) << a << " " << b;
        }
    }
}

}  // namespace
}  // namespace varnel::game

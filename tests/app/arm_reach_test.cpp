// The arm model meets the planner's geometry: with the root where the planner puts it and the
// forearm turned by the reach angle, the hand is exactly the hand height above the target, for
// both arms and across the board; the grip closes the fingers onto each piece.
#include <gtest/gtest.h>

#include <cmath>

#include "app/models/arm_model.hpp"
#include "app/scene/table_scene.hpp"
#include "game/arm/ArmReach.h"
#include "platform/core/animator.hpp"

namespace varnel::app {
namespace {

using platform::Vec3;

// The planner as the match wires it: the hand hangs kArmLift below the forearm's level.
game::ArmReach planner(bool player1) {
    game::ArmReach reach;
    reach.isPlayer1 = player1;
    reach.handOffset = {0.0f, game::kArmLift, 0.0f};
    return reach;
}

TEST(ArmModel, HandMeetsTheTargetAtTheHandHeight) {
    platform::Scene scene;
    const TableScene table = buildTable(scene);
    const game::ArmReach heightsOf = planner(true);
    const float heights[] = {heightsOf.GetYPos("Pawn"), heightsOf.GetYPos("Queen"),
                             heightsOf.GetYPos("King")};
    for (int side = 0; side < 2; ++side) {
        platform::SceneObject& arm = *table.arms[side];
        platform::SceneObject* foreArm = arm.findDescendant("ForeArm");
        platform::SceneObject* hand = arm.findDescendant("Hand");
        ASSERT_NE(foreArm, nullptr);
        ASSERT_NE(hand, nullptr);
        for (platform::SceneObject* square : {table.squares[0], table.squares[7], table.squares[27],
                                              table.squares[56], table.squares[63]}) {
            for (float h : heights) {
                const Vec3 target = square->transform().position();
                const game::ArmReach reach = planner(side == 0);
                const float angle = reach.GetAngleTo(target);
                arm.transform().setPosition(reach.GetCalculatedPosition(target, {0, h, 0}, angle));
                const Vec3 angles = foreArm->transform().localEulerAngles();
                foreArm->transform().setLocalEulerAngles(Vec3(angles.x, angles.y, angle));
                const Vec3 reached = hand->transform().position();
                EXPECT_NEAR(reached.x, target.x, 1e-4f) << square->name() << " arm " << side;
                EXPECT_NEAR(reached.y, target.y + h, 1e-4f) << square->name() << " arm " << side;
                EXPECT_NEAR(reached.z, target.z, 1e-4f) << square->name() << " arm " << side;
            }
        }
    }
}

TEST(ArmModel, GripsCloseOntoThinPiecesAndOpenForWideOnes) {
    EXPECT_LT(gripAngle("Bishop"), gripAngle("Pawn"));
    EXPECT_LT(gripAngle("Pawn"), gripAngle("Castle"));
    EXPECT_LT(gripAngle("Knight"), 0.0f);
    EXPECT_GT(gripAngle("Castle"), 0.0f);
}

TEST(TableScene, NamesAndPlacesFollowTheRules) {
    platform::Scene scene;
    const TableScene table = buildTable(scene);
    EXPECT_EQ(table.squares[0]->name(), "a8");
    EXPECT_EQ(table.squares[63]->name(), "h1");
    EXPECT_EQ(table.squares[52]->name(), "e2");
    EXPECT_NEAR(table.squares[56]->transform().position().x, -game::kEdge + game::kSquare / 2,
                1e-6f);
    EXPECT_NEAR(table.squares[56]->transform().position().z, -game::kEdge + game::kSquare / 2,
                1e-6f);
    EXPECT_EQ(table.whitePieces[12]->name(), "King");
    EXPECT_EQ(table.whitePieces[14]->name(), "Knight");
    EXPECT_EQ(table.whitePieces[15]->name(), "Queen");
    EXPECT_EQ(table.blackPieces[15]->name(), "Queen");
    // The white king on e1, the black queen on d8.
    EXPECT_EQ(table.whitePieces[12]->transform().position(),
              table.squares[60]->transform().position());
    EXPECT_EQ(table.blackPieces[15]->transform().position(),
              table.squares[3]->transform().position());
    for (const char* state : {"Idle", "HoldPawn", "HoldCastle", "HoldKnight", "HoldBishop",
                              "HoldQueen", "HoldKing", "Tap", "Wrist", "Win"}) {
        auto* animator = table.arms[0]->getComponent<platform::Animator>();
        ASSERT_NE(animator, nullptr);
        animator->play(state);
        EXPECT_EQ(animator->currentState(), state);
    }
}

}  // namespace
}  // namespace varnel::app

// Whole matches on the table in simulated time: touches, arms, check, mate, stalemate.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "chess/logic/ktGlobal.h"
#include "game/arm/TableGeometry.h"
#include "game/match/MatchColors.h"
#include "game/match/Props.h"
#include "platform/core/camera.hpp"
#include "tests/game/support/test_table.hpp"

namespace varnel::game::testing {
namespace {

platform::Color PlateColor(TestTable& t) {
    return t.game->winnerName->object().getComponent<platform::Image>()->color;
}
platform::Text& PlateText(TestTable& t) {
    return *t.game->winnerName->object().child(0)->getComponent<platform::Text>();
}

// The prop stands off the board and its frame on the far side (`far` +1: z > 0), clear of every
// piece model.
void ExpectBesideTheBoard(TestTable& t, const platform::SceneObject& prop, float far) {
    const platform::Vec3 at = prop.transform().position();
    EXPECT_GT(at.z * far, kEdge + 0.1f);
    for (const auto* side : {&t.game->currentWhitePieces, &t.game->currentBlackPieces}) {
        for (const platform::SceneObject* piece : *side) {
            const platform::Vec3 p = piece->transform().position();
            EXPECT_GT(glm::length(platform::Vec2(p.x - at.x, p.z - at.z)), 0.08f) << piece->name();
        }
    }
}

float CameraYaw(TestTable& t) {
    return t.game->camParent->transform().eulerAngles().y;
}

TEST(Match, FoolsMateEndsWithTheBlackCelebration) {
    TestTable t;
    ASSERT_TRUE(t.startTwoPlayer());
    EXPECT_NEAR(CameraYaw(t), 0.0f, 1e-3f);
    t.playByTouch({"f2f3"});
    EXPECT_EQ(t.game->currentPlayer, 1);
    EXPECT_NEAR(CameraYaw(t), 180.0f, 1e-2f);  // the camera turned to black
    t.playByTouch({"e7e5", "g2g4"});
    EXPECT_NEAR(CameraYaw(t), 180.0f, 1e-2f);
    EXPECT_EQ(t.soundCount("check"), 0);

    t.touch("d8");
    t.touch("h4");
    // The match ends on black's move, with the camera rig turned 180 degrees: the shake must
    // still move the camera along its line of sight in the world.
    const platform::Vec3 camRest = t.game->cam->transform().position();
    // Run to the check sound, then follow the celebration frame by frame.
    ASSERT_TRUE(t.runner.runUntil([&] { return t.soundCount("check") == 1; }, 600));
    const auto checkFrame = t.soundFrames("check").front();
    EXPECT_TRUE(t.game->gameFinished);
    EXPECT_TRUE(t.square("e1").checkmateShown);
    float largestOffAxis = 0.0f;
    float largestShake = 0.0f;
    const platform::Vec3 forward = glm::normalize(t.game->cam->transform().forward());
    for (int frame = 0; frame < 120; ++frame) {
        t.runner.step(1);
        const platform::Vec3 d = t.game->cam->transform().position() - camRest;
        largestShake = std::max(largestShake, glm::length(d));
        largestOffAxis = std::max(largestOffAxis, glm::length(d - glm::dot(d, forward) * forward));
    }
    EXPECT_GT(largestShake, 0.001f);
    EXPECT_LE(largestShake, 0.04f + 1e-5f);
    EXPECT_LT(largestOffAxis, 1e-5f);
    EXPECT_LT(glm::length(t.game->cam->transform().position() - camRest), 1e-6f);

    ASSERT_EQ(t.soundCount("applause"), 1);
    EXPECT_EQ(t.soundFrames("applause").front() - checkFrame, 45u);  // 0.75 s at 60 frames a second
    EXPECT_EQ(t.soundCount("check"), 1);
    EXPECT_TRUE(t.arms[1]->winning);
    EXPECT_TRUE(t.arms[0]->tapping);
    EXPECT_FALSE(t.arms[0]->winning);
    EXPECT_TRUE(t.game->trophy->activeSelf());
    EXPECT_NEAR(t.game->trophy->transform().localScale().x, 1.0f, 1e-4f);
    EXPECT_FALSE(t.game->handShake->activeSelf());
    EXPECT_TRUE(t.game->winnerName->object().activeSelf());
    EXPECT_EQ(PlateColor(t), kBlack);
    EXPECT_EQ(PlateText(t).color, kWhite);
    EXPECT_EQ(PlateText(t).text(), "Checkmate: Bo wins");
    // The trophy stands beyond the board's far edge as black's camera sees it (black mated).
    ExpectBesideTheBoard(t, *t.game->trophy, -1.0f);
    EXPECT_EQ(t.boardMismatch(), "");
    // Nothing can be touched any more.
    EXPECT_FALSE(t.waitingForTouch());
}

TEST(Match, StalemateEndsWithTheHandshake) {
    TestTable t;
    ASSERT_TRUE(t.startTwoPlayer());
    // The ten-move stalemate; every capture goes through the arms.
    for (std::string_view m :
         {"e2e3", "a7a5", "d1h5", "a8a6", "h5a5", "h7h5", "h2h4", "a6h6", "a5c7", "f7f6", "c7d7"}) {
        t.playByTouch({m});
        ASSERT_EQ(t.boardMismatch(), "") << m;
    }
    // Qxd7+ checks: sound, spinning mark on the black king, the turn passes.
    EXPECT_EQ(t.soundCount("check"), 1);
    EXPECT_TRUE(t.square("e8").checkmateShown);
    EXPECT_TRUE(t.square("e8").col->enabled());  // the king in check can still be touched
    EXPECT_EQ(t.game->currentPlayer, 1);
    t.playByTouch({"e8f7"});
    EXPECT_FALSE(t.square("e8").checkmateShown);
    for (std::string_view m : {"d7b7", "d8d3", "b7b8", "d3h7", "b8c8", "f7g6"}) {
        t.playByTouch({m});
        ASSERT_EQ(t.boardMismatch(), "") << m;
    }
    t.touch("c8");
    t.touch("e6");
    ASSERT_TRUE(t.runner.runUntil([&] { return t.game->gameFinished; }, 600));
    const auto endFrame = t.scene.clock().frame();
    t.runner.runFor(1.0);
    EXPECT_TRUE(t.game->handShake->activeSelf());
    EXPECT_FALSE(t.game->trophy->activeSelf());
    EXPECT_TRUE(t.game->winnerName->object().activeSelf());
    EXPECT_EQ(PlateText(t).text(), "Stalemate: a draw");
    // White stalemated black, so the camera faces white's side; the handshake lies beyond.
    ExpectBesideTheBoard(t, *t.game->handShake, 1.0f);
    ASSERT_EQ(t.soundCount("applause"), 1);
    EXPECT_EQ(t.soundFrames("applause").front() - endFrame, 15u);  // 0.25 s
    EXPECT_EQ(t.soundCount("check"), 1);  // no check sound for the stalemate
    EXPECT_FALSE(t.arms[0]->winning || t.arms[1]->winning || t.arms[0]->tapping ||
                 t.arms[1]->tapping);
    EXPECT_EQ(t.boardMismatch(), "");
    // Seven captured black pieces stand at the drop-off points.
    EXPECT_EQ(t.game->currentBlackPieces.size(), 16u);
}

TEST(Match, TouchesChooseAnotherPieceOrPutTheSelectionDown) {
    TestTable t;
    ASSERT_TRUE(t.startTwoPlayer());
    const auto enabled = [&] {
        int n = 0;
        for (const Square* s : t.game->allSquares) n += s->col->enabled() ? 1 : 0;
        return n;
    };
    const auto rings = [&] {
        int n = 0;
        for (const Square* s : t.game->allSquares) n += s->circle->activeSelf() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(enabled(), 10);  // eight pawns and two knights
    t.touch("g1");
    EXPECT_EQ(t.game->selectedSquare, &t.square("g1"));
    EXPECT_TRUE(t.square("f3").animate);
    EXPECT_FALSE(t.square("g1").animate);  // the selection's ring is steady
    EXPECT_EQ(rings(), 3);                 // the knight and its two targets
    // Another movable piece is chosen instead, its ring alone shown with its targets.
    t.touch("b1");
    EXPECT_EQ(t.game->selectedSquare, &t.square("b1"));
    EXPECT_FALSE(t.square("f3").circle->activeSelf());
    EXPECT_TRUE(t.square("c3").animate);
    EXPECT_EQ(rings(), 3);
    // The selected piece again, an untouchable square, the table beside the board: the
    // selection goes.
    for (const std::string elsewhere : {"b1", "e5", "table"}) {
        if (t.game->selectedSquare == nullptr) t.touch("e2");
        ASSERT_NE(t.game->selectedSquare, nullptr) << elsewhere;
        if (elsewhere == "table") {
            const platform::Vec3 beside{0.4f, -0.015f, 0.0f};
            t.runner.clickAt(platform::Vec2(
                t.scene.mainCamera()->worldToScreenPoint(beside, t.scene.screenSize())));
        } else {
            t.touch(elsewhere);
        }
        EXPECT_EQ(t.game->selectedSquare, nullptr) << elsewhere;
        EXPECT_EQ(enabled(), 10) << elsewhere;
        EXPECT_EQ(rings(), 10) << elsewhere;
    }
    // Choosing goes on from piece to piece; the last one chosen plays its move.
    t.touch("g1");
    t.touch("e2");
    t.playByTouch({"d2d4"});
    EXPECT_EQ(t.game->abstractBoard->squares[35], 1);  // a white pawn on d4
    EXPECT_EQ(t.boardMismatch(), "");
}

// The last move's two squares stay marked until the next move, a take-back marks the move
// before, and a new table has none.
TEST(Match, TheLastMovesSquaresAreMarkedUntilTheNextMove) {
    TestTable t;
    ASSERT_TRUE(t.startTwoPlayer());
    const auto marked = [&]() -> std::string {
        const auto& [from, to] = t.game->lastMoveMarks;
        if (!from->activeSelf() && !to->activeSelf()) return "none";
        std::string squares;
        for (const platform::SceneObject* mark : {from, to}) {
            for (const Square* s : t.game->allSquares) {
                if (mark->activeSelf() && mark->transform().position() == s->Position())
                    squares += s->object().name();
            }
        }
        return squares;
    };
    EXPECT_EQ(marked(), "none");
    t.touch("g1");
    t.touch("f3");
    EXPECT_EQ(marked(), "g1f3");  // as soon as the arm sets off
    ASSERT_TRUE(t.runUntilIdle());
    t.playByTouch({"e7e5"});
    EXPECT_EQ(marked(), "e7e5");
    t.game->TakeBackPressed();
    ASSERT_TRUE(t.runUntilIdle());
    EXPECT_EQ(marked(), "g1f3");
    t.game->TakeBackPressed();
    ASSERT_TRUE(t.runUntilIdle());
    EXPECT_EQ(marked(), "none");
    t.playByTouch({"d2d4"});
    t.game->BackButtonPressed();
    EXPECT_EQ(marked(), "none");
}

TEST(Match, BackControlDuringAnArmStepResetsTheTable) {
    TestTable t;
    ASSERT_TRUE(t.startTwoPlayer());
    t.playByTouch({"e2e4", "d7d5"});
    t.touch("e4");
    t.touch("d5");  // a capture: five steps
    ASSERT_EQ(t.arms[0]->moves.size(), 5u);
    // Run to the end of the third step (the capturing pawn picked up), inside its end wait.
    ASSERT_TRUE(t.runner.runUntil(
        [&] { return t.arms[0]->moves.size() == 3 && t.arms[0]->moveTimer >= 1.0f; }, 600));
    platform::SceneObject* pawn = t.arms[0]->moves.front().pickupTransform;
    ASSERT_NE(pawn, nullptr);
    const int finishedBefore = t.armHost.finishedMoves;

    t.game->BackButtonPressed();
    t.runner.runFor(3.0);
    EXPECT_EQ(t.armHost.finishedMoves, finishedBefore);
    EXPECT_EQ(t.arms[0]->moves.size(), 3u);  // the step was not completed
    EXPECT_EQ(pawn->parent(), nullptr);
    EXPECT_TRUE(t.game->gameFinished);
    EXPECT_EQ(t.game->currentPlayer, 0);
    EXPECT_EQ(t.game->abstractBoard->squares, ktBoard::defaultStartPosition);
    EXPECT_TRUE(t.game->abstractBoard->moves().empty());
    EXPECT_EQ(t.boardMismatch(), "");
    for (const Arm* arm : t.arms) EXPECT_EQ(arm->transform().position(), arm->defaultPos);
    EXPECT_FALSE(t.waitingForTouch());
    ASSERT_EQ(t.session.interstitials.size(), 1u);  // the advert step, then the menu
    EXPECT_TRUE(t.session.interstitials[0]);

    // A new match starts on the fresh table.
    ASSERT_TRUE(t.startTwoPlayer());
    t.playByTouch({"e2e4"});
    EXPECT_EQ(t.boardMismatch(), "");
    EXPECT_EQ(t.game->currentPlayer, 1);
}

TEST(Match, ANewMatchRightAfterTheBackControlIsNotDisturbedByTheOldStep) {
    TestTable t;
    ASSERT_TRUE(t.startTwoPlayer());
    t.touch("e2");
    t.touch("e4");
    ASSERT_TRUE(t.runner.runUntil([&] { return t.arms[0]->moveTimer >= 1.0f; }, 600));
    t.game->BackButtonPressed();
    t.game->StartGame();  // the old step's end wait is still running
    t.runner.runFor(3.0);
    EXPECT_EQ(t.armHost.finishedMoves, 0);
    EXPECT_EQ(t.game->currentPlayer, 0);
    EXPECT_TRUE(t.waitingForTouch());
    EXPECT_EQ(t.boardMismatch(), "");
    EXPECT_EQ(t.arms[0]->transform().position(), t.arms[0]->defaultPos);
}

TEST(Match, BackControlWhileThePawnWaitsOnThePromotionSquareLetsGoOfIt) {
    TestTable t;
    ASSERT_TRUE(t.startTwoPlayer());
    t.playByTouch({"a2a4", "b7b5", "a4b5", "a7a6", "b5a6", "c8b7", "a6b7", "b8c6"});
    t.touch("b7");
    t.touch("a8");
    ASSERT_TRUE(t.runner.runUntil(
        [&] { return t.arms[0]->moves.size() == 3 && t.arms[0]->moveTimer >= 1.0f; }, 900));
    t.runner.step(2);
    t.game->BackButtonPressed();
    t.runner.runFor(2.0);
    EXPECT_EQ(t.boardMismatch(), "");
    EXPECT_EQ(t.armHost.promotionOffers, 0);
    for (platform::SceneObject* piece : t.game->whitePieces) EXPECT_EQ(piece->parent(), nullptr);
}

}  // namespace
}  // namespace varnel::game::testing

namespace varnel::game::testing {

// Ctrl+C copies the match as standard PGN: the names as typed, the knight chosen on promotion
// and its later move as a knight's, with the check it gives.
TEST(Match, ControlCCopiesTheMatchAsPgn) {
    TestTable t;
    t.game->gameMode = Game::GameMode::TwoPlayer;
    t.game->playerNameStrings = {"Ada \"Fox\"", "Bo"};
    t.game->StartGame();
    ASSERT_TRUE(t.runUntilIdle());
    t.playByTouch(
        {"b2b4", "a7a5", "b4a5", "b8c6", "a5a6", "a8b8", "a6b7", "g8f6", "b7c8n", "e7e6", "c8d6"});
    ASSERT_TRUE(t.runUntilIdle());
    t.scene.input().key(platform::Key::LeftControl, true);
    t.runner.step();
    t.runner.pressKey(platform::Key::C);
    t.scene.input().key(platform::Key::LeftControl, false);
    t.runner.step();
    const std::string pgn = t.scene.system().clipboardText();
    // A notice says so for a moment.
    ASSERT_TRUE(t.game->notice->activeSelf());
    EXPECT_EQ(t.game->notice->findChild("Label")->getComponent<platform::Text>()->text(),
              "Game copied");
    t.runner.runFor(2.0);
    EXPECT_FALSE(t.game->notice->activeSelf());
    EXPECT_EQ(pgn.rfind("[Event \"Varnel\"]\n[Site \"?\"]\n[Date \"", 0), 0u) << pgn;
    EXPECT_NE(pgn.find("\"]\n[Round \"-\"]\n[White \"Ada \\\"Fox\\\"\"]\n[Black \"Bo\"]\n"
                       "[Result \"*\"]\n\n1. b4 a5 2. bxa5 Nc6 3. a6 Rb8 4. axb7 Nf6 5. bxc8=N e6 "
                       "6. Nd6+ *\n"),
              std::string::npos)
        << pgn;
}

}  // namespace varnel::game::testing

// Leaving a match and the computer's fall-back when the rules board refuses its move.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/support/test_table.hpp"

namespace varnel::game::testing {
namespace {

void StartOnePlayer(TestTable& t) {
    t.game->gameMode = Game::GameMode::OnePlayer;
    t.game->StartGame();
    ASSERT_TRUE(t.runUntilIdle());
}

// Black's reply: 1...f5, then, after 2.Qh5+, the king move to f7 that the queen guards (an
// illegal candidate put first) with the legal moves behind it, or alone.
ScriptedComputer::Policy IllegalKingMoveAfterCheck(bool alone) {
    return [alone](ktBoard&, ktBoard::MoveList& moves) {
        for (const auto& m : moves) {
            if (m->from == 13 && m->to == 29) return m;  // f7-f5
        }
        auto illegal = std::make_shared<ktSimpleMove>(4, 13, 0);  // Ke8-f7
        if (alone) moves.clear();
        moves.insert(moves.begin(), illegal);
        return illegal;
    };
}

TEST(Leaving, ARefusedComputerMoveFallsBackToTheNextCandidate) {
    TestTable t;
    t.computer.policy = IllegalKingMoveAfterCheck(false);
    StartOnePlayer(t);
    t.playByTouch({"e2e4", "d1h5"});
    // The refused king move is dropped; the next candidate, the only legal reply g6, follows.
    EXPECT_FALSE(t.game->gameFinished);
    EXPECT_EQ(t.game->abstractBoard->squares[4], -6);
    EXPECT_EQ(t.game->abstractBoard->squares[22], -1);  // g7-g6
    EXPECT_EQ(t.boardMismatch(), "");
}

TEST(Leaving, WithNoCandidateLeftPlayerOneWins) {
    TestTable t;
    t.computer.policy = IllegalKingMoveAfterCheck(true);
    StartOnePlayer(t);
    t.playByTouch({"e2e4", "d1h5"});
    EXPECT_TRUE(t.game->gameFinished);
    EXPECT_TRUE(t.game->trophy->activeSelf());
    EXPECT_TRUE(t.arms[0]->winning);
    EXPECT_EQ(t.game->abstractBoard->squares[4], -6);
}

TEST(Leaving, BackControlWhileTheComputerThinksDropsItsMove) {
    TestTable t;
    StartOnePlayer(t);
    t.touch("e2");
    t.touch("e4");
    ASSERT_TRUE(t.runner.runUntil([&] { return t.computer.searches == 1; }, 600));
    t.game->BackButtonPressed();  // the reply is already queued
    t.runner.runFor(3.0);
    EXPECT_EQ(t.game->abstractBoard->squares, ktBoard::defaultStartPosition);
    EXPECT_EQ(t.arms[1]->moveTimer, 1.0f);
    EXPECT_EQ(t.boardMismatch(), "");
}

TEST(Leaving, TheEscapeKeyIsTheBackControl) {
    TestTable t;
    StartOnePlayer(t);
    t.playByTouch({"e2e4"});
    t.runner.pressKey(platform::Key::Escape);
    EXPECT_TRUE(t.game->gameFinished);
    EXPECT_EQ(t.game->abstractBoard->squares, ktBoard::defaultStartPosition);
}

float CameraYaw(TestTable& t) {
    return t.game->camParent->transform().eulerAngles().y;
}

// Back leaves nothing of the match behind: no banner over the menu, and the menu and the next
// match seen from white's side. Back comes while the first banner is shown, during the
// camera's turn to black, and after a two-player match that black ended.
TEST(Leaving, BackLeavesNoBannerAndTurnsTheCameraToWhite) {
    for (const std::string when : {"banner shown", "camera turning", "black mated"}) {
        TestTable t;
        t.game->gameMode = Game::GameMode::TwoPlayer;
        t.game->StartGame();
        t.runner.step(20);
        if (when == "camera turning") {
            ASSERT_TRUE(t.runUntilIdle());
            t.touch("e2");
            t.touch("e4");
            ASSERT_TRUE(t.runner.runUntil([&] { return t.game->camTimer < 0.5f; }, 600));
        } else if (when == "black mated") {
            ASSERT_TRUE(t.runUntilIdle());
            t.playByTouch({"f2f3", "e7e5", "g2g4", "d8h4"});
            ASSERT_TRUE(t.game->gameFinished);
            EXPECT_NEAR(CameraYaw(t), 180.0f, 1e-2f);
        }
        t.game->BackButtonPressed();
        t.runner.step(1);
        for (PlayerName* banner : t.game->playerNames)
            EXPECT_EQ(banner->rect->anchoredPosition.y, banner->off) << when;
        t.runner.runFor(1.0);
        EXPECT_NEAR(CameraYaw(t), 0.0f, 1e-3f) << when;

        t.game->gameMode = Game::GameMode::OnePlayer;
        t.game->StartGame();
        ASSERT_TRUE(t.runUntilIdle());
        EXPECT_NEAR(CameraYaw(t), 0.0f, 1e-3f) << when;
    }
}

TEST(Leaving, AnOpponentWhoLeavesEndsTheMatchWithAMessage) {
    TestTable t;
    t.game->gameMode = Game::GameMode::TwoPlayer;
    t.game->StartGame();
    t.runUntilIdle();
    t.playByTouch({"e2e4"});
    t.game->LeaveGame("Your opponent has left");
    t.runner.step(1);
    EXPECT_TRUE(t.game->gameFinished);
    EXPECT_TRUE(t.game->messageBox->activeSelf());
    EXPECT_EQ(t.game->messageBox->findChild("Label")->getComponent<platform::Text>()->text(),
              "Your opponent has left");
    EXPECT_FALSE(t.waitingForTouch());
    EXPECT_EQ(t.game->abstractBoard->squares[36], 1);  // the pieces stay until the back control
    EXPECT_EQ(t.boardMismatch(), "");
}

}  // namespace
}  // namespace varnel::game::testing

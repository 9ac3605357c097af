/*
 * Plays e2 to e4 on a two-player table and lets the arm finish. The first test goes through
 * touches and checks the turn and the board; the second hands the squares straight to the game and
 * prints what it finds.
 */
#include <gtest/gtest.h>

#include "tests/game/support/TestTable.h"

namespace varnel::game::testing {
namespace {

TEST(Match, TouchPlaysAMoveWithTheArm) {
  TestTable t;
  t.game->gameMode = Game::GameMode::TwoPlayer;
  t.game->StartGame();
  ASSERT_TRUE(t.runUntilIdle());
  ASSERT_TRUE(t.touch("e2"));
  ASSERT_TRUE(t.touch("e4"));
  ASSERT_TRUE(t.runUntilIdle());
  EXPECT_EQ(t.game->currentPlayer, 1);
  // Squares count from a8 along each rank, so e4 is 4 * 8 + 4 = 36; 1 is a white pawn.
  EXPECT_EQ(t.game->abstractBoard->squares[36], 1);
  EXPECT_EQ(t.boardMismatch(), "");
}

}  // namespace
}  // namespace varnel::game::testing
namespace varnel::game::testing {
TEST(Debug, Click) {
  TestTable t;
  t.game->gameMode = Game::GameMode::TwoPlayer;
  t.game->StartGame();
  t.runUntilIdle();
  platform::Vec2 p;
  t.runner.screenPointOf("e2", p);
  std::printf("e2 at %f %f, col enabled %d\n", p.x, p.y, (int)t.square("e2").col->enabled());
  auto f = t.game->cam->transform().forward();
  std::printf("fwd %f %f %f\n", f.x, f.y, f.z);
  t.game->SquarePressed(t.square("e2"));
  t.game->SquarePressed(t.square("e4"));
  t.runUntilIdle();
  std::printf("player %d\n", t.game->currentPlayer);
  for (auto& l : t.log.lines()) std::printf("log: %s\n", l.c_str());
}
}

// The match on the game's own scene: the arms' hands meet the pieces, and a match played by
// touch keeps the models on the rules board.
#include <gtest/gtest.h>

#include "app/match/match_scene.hpp"
#include "app/scene/game_scene.hpp"
#include "game/arm/Arm.h"
#include "game/match/Square.h"
#include "platform/core/headless_runner.hpp"
#include "tests/game/support/TestTable.h"

namespace varnel::app {
namespace {

struct AppTable {
  platform::Log log{nullptr};
  platform::Scene scene{&log};
  platform::HeadlessRunner runner{scene, 1.0 / 60.0};
  TableScene table = buildGameScene(scene);
  MatchScene match = wireMatch(scene, table, nullptr);
  game::Game& game = *match.game;

  game::Square& square(const char* name) { return *game.squareLookup.at(name); }
  bool touchable() const {
    for (const game::Square* s : game.allSquares) {
      if (s->col->enabled()) return true;
    }
    return false;
  }
};

TEST(MatchScene, TheHandMeetsEachPieceAtItsHandHeight) {
  AppTable t;
  quickStart(t.scene, t.game, game::Game::GameMode::TwoPlayer, {"A", "B"});
  t.runner.step(3);
  // Pawns, queen, king and knight of both arms, near and far squares.
  for (const auto& c : {std::pair{"e2", "e4"}, std::pair{"e7", "e5"}, std::pair{"d1", "h5"},
                        std::pair{"e8", "e7"}, std::pair{"g1", "f3"}}) {
    game::Arm& arm = *t.game.arm[t.game.currentPlayer];
    platform::SceneObject* piece = t.square(c.first).currentPiece;
    ASSERT_NE(piece, nullptr);
    const platform::Vec3 grip = piece->transform().position() + platform::Vec3{0, arm.GetYPos(piece->name()), 0};
    ASSERT_TRUE(t.runner.click(c.first));
    ASSERT_TRUE(t.runner.click(c.second));
    ASSERT_TRUE(t.runner.runUntil([&] { return arm.moveTimer >= 1.0f; }, 120));
    t.runner.step(1);
    const platform::Vec3 hand = arm.hand->transform().position();
    EXPECT_LT(glm::distance(hand, grip), 0.001f) << c.first << " hand " << hand.x << "," << hand.y << "," << hand.z
                                                  << " grip " << grip.x << "," << grip.y << "," << grip.z;
    ASSERT_TRUE(t.runner.runUntil([&] { return t.touchable(); }, 1200));
    EXPECT_EQ(game::testing::ModelMismatch(t.game), "");
  }
}

}  // namespace
}  // namespace varnel::app

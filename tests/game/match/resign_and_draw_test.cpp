// The two ways out of a local match besides mate and stalemate: resigning and claiming a draw.
#include <gtest/gtest.h>

#include "tests/game/support/test_table.hpp"

namespace varnel::game::testing {
namespace {

// A failed ASSERT in here returns from this helper, not from the calling test, which would go on
// with a table that never became idle.
void Start(TestTable& t, Game::GameMode mode) {
    t.game->gameMode = mode;
    t.game->StartGame();
    ASSERT_TRUE(t.runUntilIdle());
}

std::string WinnersName(const TestTable& t) {
    return t.game->winnerName->object().child(0)->getComponent<platform::Text>()->text();
}

TEST(Resign, ThePlayerGivesUpDuringTheSearchAndTheComputerCelebrates) {
    TestTable t;
    // The search is counted, but on a null choice MakeMove returns before it posts an answer, so
    // the computer's turn stays open.
    t.computer.policy = [](ktBoard&, ktBoard::MoveList&) { return nullptr; };  // thinks for ever
    Start(t, Game::GameMode::OnePlayer);
    t.touch("e2");
    t.touch("e4");
    // The search begins after white's arm has played e2e4, hence the wait of up to 600 frames, ten
    // seconds at 60 a second.
    ASSERT_TRUE(t.runner.runUntil([&] { return t.computer.searches == 1; }, 600));
    const int stops = t.computer.stops;
    t.game->ResignPressed();
    EXPECT_EQ(t.computer.stops, stops + 1);
    t.runner.runFor(1.5);
    EXPECT_TRUE(t.game->gameFinished);
    EXPECT_TRUE(t.game->trophy->activeSelf());
    EXPECT_TRUE(t.arms[1]->winning);
    EXPECT_EQ(WinnersName(t), "Computer");
    EXPECT_FALSE(t.game->CanResign());
}

TEST(Resign, InATwoPlayerMatchTheSideToMoveGivesUp) {
    TestTable t;
    t.game->playerNameStrings = {"Ada", "Bo"};
    Start(t, Game::GameMode::TwoPlayer);
    // After white's move it is black who resigns, so arm 0 and name 0 win.
    t.playByTouch({"e2e4"});
    ASSERT_EQ(t.game->currentPlayer, 1);
    t.game->ResignPressed();
    t.runner.runFor(1.5);
    EXPECT_TRUE(t.arms[0]->winning);
    EXPECT_EQ(WinnersName(t), "Ada");
}

TEST(Resign, OnlineMatchesOfferNeitherWayOut) {
    TestTable t;
    Start(t, Game::GameMode::MultiPlayer);
    EXPECT_FALSE(t.game->CanResign());
    t.game->ResignPressed();
    t.runner.runFor(1.5);
    EXPECT_FALSE(t.game->gameFinished);
}

// The knights go out and back twice: the start position stands for the third time.
TEST(ClaimDraw, IsOfferedAtTheThirdRepetitionAndEndsWithTheHandshake) {
    TestTable t;
    Start(t, Game::GameMode::TwoPlayer);
    // After these seven half-moves black's knight still stands on f6; that position has come up
    // twice, after half-moves 3 and 7.
    t.playByTouch({"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"});
    EXPECT_FALSE(t.game->CanClaimDraw());
    t.game->ClaimDrawPressed();
    EXPECT_FALSE(t.game->gameFinished);
    // The eighth half-move brings back the start position, which stood at half-moves 0 and 4
    // before.
    t.playByTouch({"f6g8"});
    ASSERT_TRUE(t.game->CanClaimDraw());
    t.game->ClaimDrawPressed();
    t.runner.runFor(1.0);
    EXPECT_TRUE(t.game->gameFinished);
    EXPECT_TRUE(t.game->handShake->activeSelf());
    EXPECT_FALSE(t.game->trophy->activeSelf());
}

}  // namespace
}  // namespace varnel::game::testing

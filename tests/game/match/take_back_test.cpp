// Taking moves back on the table: the rules board reverts and the arms put every model back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/support/test_table.hpp"

namespace varnel::game::testing {
namespace {

// Where every model in play stands, in the order of the two lists.
std::vector<platform::Vec3> ModelPlaces(const Game& game) {
    std::vector<platform::Vec3> places;
    for (const auto* side : {&game.currentWhitePieces, &game.currentBlackPieces}) {
        for (const platform::SceneObject* piece : *side)
            places.push_back(piece->transform().position());
    }
    return places;
}

void ExpectSamePlaces(const std::vector<platform::Vec3>& before, const Game& game) {
    const auto after = ModelPlaces(game);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_LT(glm::distance(after[i], before[i]), 1e-4f) << "model " << i;
}

void PlayAll(TestTable& t, const std::vector<std::string>& moves) {
    for (const std::string& m : moves) t.playByTouch({std::string_view(m)});
}

// Each kind of move, played and taken back in a two-player match: the board, the turn and
// every model are as they were before it, nothing is left in a hand or at a drop-off point.
TEST(TakeBack, EachKindOfMoveIsUndoneOnTheBoardAndTheTable) {
    struct Case {
        const char* kind;
        std::vector<std::string> before;
        std::string move;
    };
    const std::vector<Case> cases = {
        {"quiet", {}, "e2e4"},
        {"capture", {"e2e4", "d7d5"}, "e4d5"},
        {"white castles short", {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5"}, "e1g1"},
        {"black castles long",
         {"d2d4", "d7d5", "c2c4", "b8c6", "b1c3", "c8f5", "g1f3", "d8d7", "a2a3"},
         "e8c8"},
        {"en passant", {"e2e4", "a7a6", "e4e5", "d7d5"}, "e5d6"},
        {"promotion to a knight with a capture",
         {"a2a4", "b7b5", "a4b5", "a7a6", "b5a6", "c8b7", "a6b7", "b8c6"},
         "b7a8n"},
        {"promotion to a queen",
         {"h2h4", "g7g5", "h4g5", "g8f6", "g5g6", "h8g8", "g6h7", "a7a6"},
         "h7h8q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TestTable t;
        t.game->gameMode = Game::GameMode::TwoPlayer;
        t.game->StartGame();
        ASSERT_TRUE(t.runUntilIdle());
        PlayAll(t, c.before);
        ASSERT_EQ(t.game->abstractBoard->moves().size(), c.before.size());
        const auto squares = t.game->abstractBoard->squares;
        const auto places = ModelPlaces(*t.game);
        const int mover = t.game->currentPlayer;
        const std::string pgn = t.game->MatchAsPgn();

        PlayAll(t, {c.move});
        ASSERT_EQ(t.game->abstractBoard->moves().size(), c.before.size() + 1);
        ASSERT_TRUE(t.game->CanTakeBack());
        t.game->TakeBackPressed();
        ASSERT_TRUE(t.runUntilIdle());

        EXPECT_EQ(t.game->abstractBoard->squares, squares);
        EXPECT_EQ(t.game->abstractBoard->moves().size(), c.before.size());
        EXPECT_EQ(t.game->currentPlayer, mover);
        EXPECT_EQ(t.boardMismatch(), "");
        ExpectSamePlaces(places, *t.game);
        EXPECT_EQ(t.game->MatchAsPgn(), pgn);

        // The match goes on from there: the same move can be played again.
        PlayAll(t, {c.move});
        EXPECT_EQ(t.game->abstractBoard->moves().size(), c.before.size() + 1);
        EXPECT_EQ(t.boardMismatch(), "");
    }
}

struct OnePlayerTable : TestTable {
    OnePlayerTable() {
        game->gameMode = Game::GameMode::OnePlayer;
        game->StartGame();
        runUntilIdle();
    }
};

TEST(TakeBack, AgainstTheComputerTheReplyGoesTooAndThePlayerMovesAgain) {
    OnePlayerTable t;
    t.playByTouch({"e2e4"});  // the computer replies with its first legal move
    t.playByTouch({"d2d4"});
    ASSERT_EQ(t.game->abstractBoard->moves().size(), 4u);
    const int searches = t.computer.searches;

    t.game->TakeBackPressed();
    ASSERT_TRUE(t.runUntilIdle());
    EXPECT_EQ(t.game->abstractBoard->moves().size(), 2u);
    EXPECT_EQ(t.game->currentPlayer, 0);
    EXPECT_EQ(t.computer.searches, searches);  // the player's turn: no new search
    EXPECT_EQ(t.boardMismatch(), "");
    t.game->TakeBackPressed();
    ASSERT_TRUE(t.runUntilIdle());
    EXPECT_EQ(t.game->abstractBoard->moves().size(), 0u);
    EXPECT_EQ(t.boardMismatch(), "");
    EXPECT_FALSE(t.game->CanTakeBack());
}

TEST(TakeBack, DuringTheSearchStopsItAndTakesBackThePlayersMove) {
    OnePlayerTable t;
    t.computer.policy = [](ktBoard&, ktBoard::MoveList&) { return nullptr; };  // thinks for ever
    t.touch("e2");
    t.touch("e4");
    ASSERT_TRUE(t.runner.runUntil([&] { return t.computer.searches == 1; }, 600));
    const int stops = t.computer.stops;
    t.game->TakeBackPressed();
    EXPECT_EQ(t.computer.stops, stops + 1);
    ASSERT_TRUE(t.runUntilIdle());
    EXPECT_EQ(t.game->abstractBoard->moves().size(), 0u);
    EXPECT_EQ(t.game->currentPlayer, 0);
    EXPECT_EQ(t.boardMismatch(), "");
}

TEST(TakeBack, DuringAnArmsMoveWaitsForItsEnd) {
    OnePlayerTable t;
    t.playByTouch({"e2e4"});
    t.touch("g1");
    t.touch("f3");
    t.runner.step(10);  // the knight is in the air
    t.game->TakeBackPressed();
    ASSERT_TRUE(t.runUntilIdle());
    // The knight's move was finished and then undone, without a reply in between.
    EXPECT_EQ(t.game->abstractBoard->moves().size(), 2u);
    EXPECT_EQ(t.computer.searches, 1);
    EXPECT_EQ(t.game->currentPlayer, 0);
    EXPECT_EQ(t.boardMismatch(), "");
}

TEST(TakeBack, IsNotOfferedOnline) {
    TestTable t;
    t.game->gameMode = Game::GameMode::MultiPlayer;
    t.game->StartGame();
    ASSERT_TRUE(t.runUntilIdle());
    t.playByTouch({"e2e4"});
    EXPECT_FALSE(t.game->CanTakeBack());
    t.game->TakeBackPressed();
    t.runner.runFor(3.0);
    EXPECT_EQ(t.game->abstractBoard->moves().size(), 1u);
}

}  // namespace
}  // namespace varnel::game::testing

// The watch mode: a recorded game played by the arms, with its controls and its reading.
#include <gtest/gtest.h>

#include "chess/notation/ktNotation.h"
#include "game/match/WatchedGame.h"
#include "tests/game/support/test_table.hpp"

namespace varnel::game::testing {
namespace {

// A capture, both castlings, en passant, an under-promotion to a rook and a capture of it.
constexpr const char* kShortGame = R"([Event "Club night"]
[White "Ada \"the Arm\""]
[Black "Bo"]
[Result "*"]

1. e4 d5 2. exd5 Qxd5 3. Nf3 Bg4 4. Be2 Nc6 {both sides castle} 5. O-O O-O-O 6. c4 Qd7
7. c5 b5 8. cxb6 Kb8 9. bxa7+ Kb7 10. a8=R Kxa8 *
)";

// The positions the game goes through, from a board of its own.
std::vector<ktBoardSquares> PositionsOf(const WatchedGame& watched) {
    ktBoard board;
    std::vector<ktBoardSquares> positions;
    for (const auto& move : watched.moves) {
        const int kind = move->queened ? move->promotedTo : 0;
        board.move(move);
        if (kind != 0 && kind != 5) board.promote(kind);
        positions.push_back(board.squares);
    }
    return positions;
}

void StartWatching(TestTable& t, std::string_view text, int number = 1) {
    t.game->watched = ReadWatchedGame(text, number);
    t.game->StartWatching();
}

TEST(Watch, TheArmsPlayAShortGameMoveByMoveToItsEnd) {
    TestTable t;
    StartWatching(t, kShortGame);
    ASSERT_EQ(t.game->watched.problem, "");
    ASSERT_EQ(t.game->watched.moves.size(), 20u);
    EXPECT_EQ(t.game->watched.names[0], "Ada \"the Arm\"");
    const auto positions = PositionsOf(t.game->watched);
    for (std::size_t ply = 0; ply < positions.size(); ++ply) {
        SCOPED_TRACE("ply " + std::to_string(ply + 1));
        ASSERT_TRUE(t.runner.runUntil(
            [&] { return t.armHost.finishedMoves == static_cast<int>(ply + 1); }, 60 * 20));
        t.runner.step(1);
        EXPECT_EQ(t.game->abstractBoard->squares, positions[ply]);
        EXPECT_EQ(t.boardMismatch(), "");
    }
    EXPECT_EQ(t.game->abstractBoard->squares[0], -6);  // the black king took the new rook on a8
    ASSERT_TRUE(t.runner.runUntil([&] { return t.game->messageBox->activeSelf(); }, 120));
    EXPECT_EQ(t.game->messageBox->findChild("Label")->getComponent<platform::Text>()->text(), "*");
    // The banners named the movers with their moves; the last was black's.
    EXPECT_EQ(t.game->playerNames[1]->text->text(), "Bo  10... Kxa8");
}

TEST(Watch, AGameEndingInMateEndsWithTheWinnersCelebration) {
    TestTable t;
    StartWatching(t, "[White \"Cy\"]\n[Black \"Di\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n");
    ASSERT_TRUE(t.runner.runUntil([&] { return t.game->trophy->activeSelf(); }, 60 * 30));
    t.runner.runFor(1.0);
    EXPECT_EQ(t.game->winnerName->object().child(0)->getComponent<platform::Text>()->text(),
              "Checkmate: Di wins");
    EXPECT_TRUE(t.arms[1]->winning);
    EXPECT_NE(t.game->MatchAsPgn().find("[Black \"Di\"]"), std::string::npos);
}

TEST(Watch, StepsBackAndForwardPauseAndKeepTheTableTrue) {
    TestTable t;
    StartWatching(t, kShortGame);
    const auto positions = PositionsOf(t.game->watched);
    // Up to the rook promotion, then back over it and the en passant capture, and on again.
    ASSERT_TRUE(t.runner.runUntil([&] { return t.armHost.finishedMoves == 19; }, 60 * 400));
    t.game->WatchPlayPause();
    EXPECT_TRUE(t.game->watchPaused);
    t.runner.runFor(3.0);
    EXPECT_EQ(t.game->abstractBoard->moves().size(), 19u);
    for (std::size_t shown = 19; shown > 14; --shown) {
        SCOPED_TRACE("back from " + std::to_string(shown));
        const int finished = t.armHost.finishedMoves;
        t.game->WatchStepBack();
        ASSERT_TRUE(
            t.runner.runUntil([&] { return t.armHost.finishedMoves == finished + 1; }, 60 * 20));
        t.runner.step(2);
        ASSERT_EQ(t.game->abstractBoard->moves().size(), shown - 1);
        EXPECT_EQ(t.game->abstractBoard->squares, positions[shown - 2]);
        EXPECT_EQ(t.boardMismatch(), "");
    }
    EXPECT_EQ(t.game->currentWhitePieces.size(), 16u);  // the rook copy is gone
    t.game->WatchStepForward();
    t.runner.runFor(5.0);
    EXPECT_EQ(t.game->abstractBoard->squares, positions[14]);
    EXPECT_EQ(t.boardMismatch(), "");
}

TEST(Watch, TheSpeedCyclesAndTheBackControlRestoresThePace) {
    TestTable t;
    StartWatching(t, kShortGame);
    for (int expected : {2, 4, 1, 2}) {
        t.game->WatchSpeed();
        EXPECT_EQ(t.game->watchSpeed, expected);
        EXPECT_FLOAT_EQ(t.scene.clock().timeScale(), static_cast<float>(expected));
    }
    t.game->BackButtonPressed();
    EXPECT_FLOAT_EQ(t.scene.clock().timeScale(), 1.0f);
    EXPECT_EQ(t.game->abstractBoard->moves().size(), 0u);
}

TEST(WatchedGame, ReadsTheChosenGameAndSaysWhereAReadingStopped) {
    const std::string two =
        std::string(kShortGame) +
        "\n[Event \"Second\"]\n[White \"Cy\"]\n[Black \"Di\"]\n[Result \"1-0\"]\n\n"
        "1. f3 e5 2. g4 Qh4# 1-0\n";
    struct Case {
        std::string text;
        int number;
        std::size_t moves;
        const char* white;
        const char* result;
        bool problem;
    } cases[] = {
        {two, 1, 20, "Ada \"the Arm\"", "*", false},
        {two, 2, 4, "Cy", "1-0", false},
        {two, 3, 0, "?", "*", true},
        {"1. e4 e5 2. Ke3 Nc6", 1, 2, "?", "*", true},  // a king move the position forbids
        {"", 1, 0, "?", "*", false},  // nothing to say: the caller says there is no game
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40) + " #" + std::to_string(c.number));
        const WatchedGame watched = ReadWatchedGame(c.text, c.number);
        EXPECT_EQ(watched.moves.size(), c.moves);
        EXPECT_EQ(watched.names[0], c.white);
        EXPECT_EQ(watched.result, c.result);
        EXPECT_EQ(!watched.problem.empty(), c.problem) << watched.problem;
    }
}

}  // namespace
}  // namespace varnel::game::testing

// A local match kept in the settings when the program quits or pauses, continued on the next
// start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/settings.hpp"
#include "platform/core/settings_keys.hpp"
#include "tests/game/support/test_table.hpp"

namespace varnel::game::testing {
namespace {

namespace keys = platform::settings_keys;

// The text is checked for form only: after e2e4 and e7e5 the a7 pawn is still black's, so a7a8n
// could not be played, yet it must read back. Whether the moves fit the board is found out later,
// by SetUpKeptMatch.
TEST(KeptMatch, ReadsWhatWasWrittenAndRefusesAnythingElse) {
    KeptMatch match;
    match.mode = 1;
    match.playerSide = 1;
    match.difficulty = 3;
    // A name with a space in it must come back whole, although spaces part the moves.
    match.names = {"Ada", "Bo Li"};
    match.moves = {"e2e4", "e7e5", "a7a8n"};
    std::string problem;
    const auto read = ReadKeptMatch(WriteKeptMatch(match), problem);
    ASSERT_TRUE(read.has_value()) << problem;
    EXPECT_EQ(read->mode, 1);
    EXPECT_EQ(read->playerSide, 1);
    EXPECT_EQ(read->difficulty, 3);
    EXPECT_EQ(read->names, match.names);
    EXPECT_EQ(read->moves, match.moves);

    const std::string good = WriteKeptMatch(match);
    // Each text breaks one rule: empty, no heading, another number in the heading, cut at its last
    // line break, a line too many, a 2 on the first line after the heading, a 9 on the third, and
    // two spaces between moves.
    for (const std::string& bad : std::vector<std::string>{
             std::string(), std::string("garbage"),
             "varnel kept match 2" + good.substr(good.find('\n')), good.substr(0, good.rfind('\n')),
             good + "\nmore", "varnel kept match 1\n2\n0\n2\nA\nB\ne2e4",
             "varnel kept match 1\n0\n0\n9\nA\nB\ne2e4",
             "varnel kept match 1\n0\n0\n2\nA\nB\ne2e4  e7e5"}) {
        SCOPED_TRACE(bad);
        // Without this, the message of the round before would satisfy the check that a refusal
        // gives a reason.
        problem.clear();
        EXPECT_FALSE(ReadKeptMatch(bad, problem).has_value());
        EXPECT_FALSE(problem.empty());
    }
}

// Two starts of the program sharing one settings folder.
struct KeptMatchTest : ::testing::Test {
    // The process id keeps test programs running at the same time out of each other's folder.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("varnel-kept-" + std::to_string(::getpid()));
    // Cleared beforehand too, since a run that was killed may have left a kept match under the
    // same id.
    void SetUp() override { std::filesystem::remove_all(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Plays `moves` in a new match and quits; returns the board's squares at the quit.
    ktBoardSquares PlayAndQuit(Game::GameMode mode, std::initializer_list<std::string_view> moves) {
        // Table and settings both end with this function, so the next start can learn of the match
        // only from the folder.
        TestTable t;
        platform::Settings settings(folder, t.log);
        t.game->settings = &settings;
        t.game->gameMode = mode;
        t.game->StartGame();
        t.runUntilIdle();
        t.playByTouch(moves);
        t.game->KeepMatch();
        return t.game->abstractBoard->squares;
    }

    // The next start continues the kept match on `t`.
    void Continue(TestTable& t, platform::Settings& settings) {
        std::string problem;
        const auto kept = ReadKeptMatch(settings.getText(keys::kKeptMatch), problem);
        // A failed ASSERT leaves only this function; the calling test runs on.
        ASSERT_TRUE(kept.has_value()) << problem;
        t.game->settings = &settings;
        // Must come before StartGame, which then goes on from the replayed position instead of the
        // opening one.
        ASSERT_TRUE(t.game->SetUpKeptMatch(*kept));
        t.game->StartGame();
        ASSERT_TRUE(t.runUntilIdle());
    }
};

TEST_F(KeptMatchTest, ATwoPlayerMatchGoesOnAfterTheQuitToMate) {
    const auto squares = PlayAndQuit(
        Game::GameMode::TwoPlayer, {"a2a4", "b7b5", "a4b5", "a7a6", "b5a6", "c8b7", "a6b7", "e7e5",
                                    "b7a8n", "b8c6", "f2f3", "g7g6", "g2g4"});
    TestTable t;
    platform::Settings settings(folder, t.log);
    Continue(t, settings);
    EXPECT_EQ(t.game->gameMode, Game::GameMode::TwoPlayer);
    EXPECT_EQ(t.game->abstractBoard->squares, squares);
    // Squares count from a8 along each rank, so index 0 is a8, where the pawn from a2 arrived by
    // four captures.
    EXPECT_EQ(t.game->abstractBoard->squares[0], 3);  // the knight chosen on promotion
    // Thirteen moves were played, an odd number, so black is next.
    EXPECT_EQ(t.game->currentPlayer, 1);
    EXPECT_EQ(t.boardMismatch(), "");

    t.playByTouch({"d8h4"});  // mate: the match ends and nothing is kept any more
    EXPECT_TRUE(t.game->gameFinished);
    EXPECT_TRUE(t.game->trophy->activeSelf());
    EXPECT_FALSE(settings.has(keys::kKeptMatch));
}

TEST_F(KeptMatchTest, AOnePlayerMatchAsBlackGoesOnWithThePlayersTurn) {
    {
        // The inner block closes the first start's table and settings before the second opens the
        // same folder.
        TestTable t;
        platform::Settings settings(folder, t.log);
        t.game->settings = &settings;
        // The mode is left at its default, a match against the computer.
        t.game->playerSide = 1;
        t.game->StartGame();
        t.runUntilIdle();  // the computer opens
        t.playByTouch({"e7e5"});
        t.game->KeepMatch();
    }
    TestTable t;
    platform::Settings settings(folder, t.log);
    t.game->playerSide = 0;  // what a fresh start would have
    Continue(t, settings);
    EXPECT_EQ(t.game->playerSide, 1);
    // The computer's opening, e7e5 and its reply.
    EXPECT_EQ(t.game->abstractBoard->moves().size(), 3u);
    EXPECT_EQ(t.game->currentPlayer, 1);
    // Replaying the kept moves asks the computer for nothing, and with three made it is black's
    // turn, the player's.
    EXPECT_EQ(t.computer.searches, 0);
    EXPECT_EQ(t.boardMismatch(), "");
    t.playByTouch({"d7d6"});
    EXPECT_EQ(t.computer.searches, 1);
    // The three kept moves, d7d6 and one new reply.
    EXPECT_EQ(t.game->abstractBoard->moves().size(), 5u);
}

TEST_F(KeptMatchTest, ThePauseKeepsTheMatchAndTheBackControlEndsIt) {
    TestTable t;
    platform::Settings settings(folder, t.log);
    t.game->settings = &settings;
    t.game->gameMode = Game::GameMode::TwoPlayer;
    t.game->StartGame();
    t.runUntilIdle();
    t.playByTouch({"e2e4"});
    // Going to the background: the match is kept, then left as the pause rule says.
    t.game->KeepMatch();
    // Leaving straight after KeepMatch must spare the kept text, while the same call later in a
    // continued match removes it.
    t.game->BackButtonPressed();
    EXPECT_TRUE(settings.has(keys::kKeptMatch));

    // The table just left is used again, so its old move must not be counted twice.
    Continue(t, settings);
    EXPECT_EQ(t.game->abstractBoard->moves().size(), 1u);
    t.game->BackButtonPressed();  // the back control: nothing to continue
    EXPECT_FALSE(settings.has(keys::kKeptMatch));
}

TEST_F(KeptMatchTest, AMoveThatDoesNotFitStartsAfresh) {
    TestTable t;
    KeptMatch kept;
    kept.mode = 1;
    // The first move fits and the second finds e2 empty, so the replay fails halfway and the move
    // already made has to be undone as well, on the rules board and among the models.
    kept.moves = {"e2e4", "e2e4"};
    EXPECT_FALSE(t.game->SetUpKeptMatch(kept));
    EXPECT_EQ(t.game->abstractBoard->moves().size(), 0u);
    EXPECT_EQ(t.boardMismatch(), "");
}

}  // namespace
}  // namespace varnel::game::testing

// Start of a match: difficulty, banners, camera; the per-frame pulses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/settings.hpp"
#include "tests/game/support/test_table.hpp"

namespace varnel::game::testing {
namespace {

TEST(Setup, StoredDifficultyChoosesTheSearchDepth) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("varnel-setup-" + std::to_string(::getpid()));
    struct Case {
        std::optional<int> stored;
        int depth;
    } cases[] = {{std::nullopt, 3}, {0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 3}, {-1, 3}};
    // Stored values 0 to 3 give depths 1 to 4; a missing value, 4 and -1 all end at depth 3, the
    // same as a stored 2.
    for (const auto& c : cases) {
        // Clearing the folder keeps a value stored by one case out of the next, so the case
        // without a value holds wherever it stands in the list.
        std::filesystem::remove_all(folder);
        TestTable t;
        platform::Settings settings(folder, t.log);
        if (c.stored) settings.setInt("Difficulty", *c.stored);
        t.game->settings = &settings;
        t.game->StartGame();
        EXPECT_EQ(t.computer.depth_, c.depth) << (c.stored ? *c.stored : -99);
    }
    std::filesystem::remove_all(folder);
}

TEST(Setup, OnePlayerBannersAndTheirSlide) {
    TestTable t;
    t.game->playerNameStrings = {"Ada", "Computer"};
    t.game->StartGame();
    t.runner.step(1);
    PlayerName& white = *t.game->playerNames[0];
    PlayerName& black = *t.game->playerNames[1];
    EXPECT_EQ(white.text->text(), "Ada");
    EXPECT_EQ(white.text->color, (platform::Color{0, 0, 0, 1}));
    EXPECT_EQ(black.text->text(), "Computer");
    EXPECT_EQ(black.text->color, (platform::Color{1, 1, 1, 1}));
    // White's banner slides in over 0.25 s, stays, and leaves 1.5 s after it was shown.
    t.runner.runFor(0.3);
    EXPECT_FLOAT_EQ(white.rect->anchoredPosition.y, white.on);
    t.runner.runFor(1.0);
    EXPECT_FLOAT_EQ(white.rect->anchoredPosition.y, white.on);
    // About 1.3 s have passed so far, short of the 1.5 s stay; another 0.5 s makes 1.8 s, past the
    // exit and its slide.
    t.runner.runFor(0.5);
    EXPECT_FLOAT_EQ(white.rect->anchoredPosition.y, white.off);
}

TEST(Setup, RingsPulseOnlyWhileMovablePiecesAreShown) {
    TestTable t;
    t.game->gameMode = Game::GameMode::TwoPlayer;
    t.game->StartGame();
    t.runner.runFor(0.2);
    const float s = t.game->circleScale.x;
    // The pulse moves x between 0.92 and 1 while y stays at 1; the margin of 1e-6 absorbs float
    // rounding at both ends.
    EXPECT_GE(s, 0.92f - 1e-6f);
    EXPECT_LE(s, 1.0f + 1e-6f);
    EXPECT_EQ(t.game->circleScale.y, 1.0f);
    EXPECT_EQ(t.square("e2").circle->transform().localScale(), t.game->circleScale);
    // The king on e1 is hemmed in by its own pieces at the start, so it has no legal move and gets
    // no ring.
    EXPECT_FALSE(t.square("e1").circle->activeSelf());
}

}  // namespace
}  // namespace varnel::game::testing

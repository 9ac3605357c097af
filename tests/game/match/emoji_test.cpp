// Emoji reactions: the toggle and its row, the bubbles' pop-up, hold and shrink, and when they
// are shown at all.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/support/test_table.hpp"

namespace varnel::game::testing {
namespace {

// Button 0 is the toggle; the buttons after it form the row of choices.
bool Active(const Game& game, std::size_t button) {
    return game.emojiButtons[button]->activeSelf();
}

// A bubble's visibility is its scale: the object can be active and still show nothing at scale 0.
float Scale(const Game& game, int bubble) {
    return game.emoji[bubble]->transform().localScale().x;
}

void StartOnline(TestTable& t) {
    t.game->gameMode = Game::GameMode::MultiPlayer;
    t.game->playerNameStrings = {"Host", "Guest"};
    t.game->StartGame();
    // One frame passes so that the scene has updated before a test looks at it.
    t.runner.step(1);
}

TEST(Emoji, HiddenOutsideOnlineMatchesAndShownWithTheRowClosedInOne) {
    TestTable t;
    t.game->gameMode = Game::GameMode::OnePlayer;
    t.game->StartGame();
    t.runner.step(1);
    for (std::size_t i = 0; i < t.game->emojiButtons.size(); ++i) EXPECT_FALSE(Active(*t.game, i));
    EXPECT_FALSE(t.game->emoji[0]->object().activeSelf());
    // The first match is left before the online one starts on the same table, so the buttons must
    // also appear after an offline match.
    t.game->BackButtonPressed();

    StartOnline(t);
    EXPECT_TRUE(Active(*t.game, 0));
    for (std::size_t i = 1; i < t.game->emojiButtons.size(); ++i) EXPECT_FALSE(Active(*t.game, i));
    for (int bubble : {0, 1}) {
        EXPECT_TRUE(t.game->emoji[bubble]->object().activeSelf());
        EXPECT_EQ(Scale(*t.game, bubble), 0.0f);  // at rest: nothing to see
    }
}

TEST(Emoji, TheToggleOpensAndClosesTheRowAndAChoiceSendsItsNumberAndClosesIt) {
    TestTable t;
    StartOnline(t);
    ASSERT_TRUE(t.runner.click("EmojiToggle"));
    EXPECT_TRUE(Active(*t.game, 1));
    EXPECT_TRUE(Active(*t.game, 4));
    ASSERT_TRUE(t.runner.click("EmojiToggle"));
    EXPECT_FALSE(Active(*t.game, 1));

    ASSERT_TRUE(t.runner.click("EmojiToggle"));
    ASSERT_TRUE(t.runner.click("Emoji3"));  // button 4 sends emoji 3
    // The toggle's own clicks send nothing: after three of them and one choice, the list holds a
    // single number.
    EXPECT_EQ(t.session.emojiSent, std::vector<int>{3});
    EXPECT_FALSE(Active(*t.game, 4));
    EXPECT_TRUE(Active(*t.game, 0));
}

TEST(Emoji, ABubbleOvershootsHoldsAndShrinksAwayAndANewOneRestartsIt) {
    TestTable t;
    StartOnline(t);
    t.game->ShowEmoji(1, 2);
    // The second argument picks the sprite and the first the bubble.
    EXPECT_EQ(t.game->emoji[1]->object().getComponent<platform::Image>()->sprite,
              t.game->emojiSprites[2]);
    EXPECT_EQ(t.soundCount("emoji"), 1);
    EXPECT_EQ(Scale(*t.game, 0), 0.0f);  // the other bubble stays at rest

    // 60 frames a second: each phase takes 1 / 1.2 s, 50 frames (51 with rounding).
    const auto runPhase = [&](int from, float& peak) {
        int frames = 0;
        peak = 0.0f;
        // The cap of 60 frames ends the loop if the state never moves on; the frame count is then
        // too high and the check on it fails.
        while (t.game->emojiState[1] == from && frames < 60) {
            t.runner.step(1);
            ++frames;
            peak = std::max(peak, Scale(*t.game, 1));
        }
        return frames;
    };
    float peak = 0.0f;
    EXPECT_NEAR(runPhase(0, peak), 50, 1);
    EXPECT_NEAR(peak, 1.1f, 0.02f);  // overshoots, then settles
    EXPECT_NEAR(Scale(*t.game, 1), 1.0f, 1e-4f);
    // State 1 is the hold: the scale is still 1 when it ends, and the shrink begins as state 2.
    EXPECT_NEAR(runPhase(1, peak), 50, 1);
    EXPECT_NEAR(Scale(*t.game, 1), 1.0f, 1e-4f);
    EXPECT_EQ(t.game->emojiState[1], 2);
    float swell = 0.0f;
    // State 2 is also the resting state, so there is no change to wait for. A fixed 52 frames
    // covers the phase of 50 or 51.
    for (int frame = 0; frame < 52; ++frame) {
        t.runner.step(1);
        swell = std::max(swell, Scale(*t.game, 1));
    }
    EXPECT_NEAR(swell, 1.1f, 0.02f);  // swells, then falls away
    EXPECT_NEAR(Scale(*t.game, 1), 0.0f, 1e-4f);

    t.runner.step(30);
    t.game->ShowEmoji(1, 0);
    t.runner.step(10);
    // Ten frames into a growth of about 50, the bubble is visibly open, so a scale of 0 straight
    // after the call proves the restart.
    t.game->ShowEmoji(1, 1);  // mid-growth: starts again from nothing
    EXPECT_EQ(Scale(*t.game, 1), 0.0f);
    EXPECT_EQ(t.game->emojiState[1], 0);
    // The interrupted reaction had its sound as well: one from the first part and two from here.
    EXPECT_EQ(t.soundCount("emoji"), 3);
}

TEST(Emoji, ANumberWithoutAPictureIsDropped) {
    TestTable t;
    StartOnline(t);
    // The values lie just below and just above the valid numbers 0 to 3, and far beyond them.
    for (int index : {-1, 4, 1 << 30}) {
        // Clearing the log ties the message to this number and not to an earlier one.
        t.log.clear();
        t.game->ShowEmoji(1, index);
        EXPECT_TRUE(t.log.contains("no emoji")) << index;
        EXPECT_EQ(t.game->emoji[1]->object().getComponent<platform::Image>()->sprite, nullptr);
    }
    EXPECT_EQ(t.soundCount("emoji"), 0);
    // The state stays at rest, so a refused number starts no animation.
    EXPECT_EQ(t.game->emojiState[1], 2);
}

TEST(Emoji, StayAfterTheEndOfTheMatchUntilItIsLeft) {
    TestTable t;
    StartOnline(t);
    t.game->gameFinished = true;  // as after a checkmate
    t.game->ShowEmoji(0, 1);
    t.runner.step(20);
    // After 20 of about 50 growth frames the bubble is past half size, so animation goes on in a
    // finished match.
    EXPECT_GT(Scale(*t.game, 0), 0.5f);
    EXPECT_TRUE(Active(*t.game, 0));

    t.game->LeaveGame("Guest left the game");
    // No frame is stepped in between: leaving hides the toggle and the bubble at once.
    EXPECT_FALSE(Active(*t.game, 0));
    EXPECT_FALSE(t.game->emoji[0]->object().activeSelf());

    // A new online match brings the toggle back, and the back control must then hide it just as
    // LeaveGame did.
    StartOnline(t);
    ASSERT_TRUE(Active(*t.game, 0));
    t.game->BackButtonPressed();
    EXPECT_FALSE(Active(*t.game, 0));
    EXPECT_FALSE(t.game->emoji[1]->object().activeSelf());
}

}  // namespace
}  // namespace varnel::game::testing

// Emoji reactions of an online match: the toggle, the row of emoji buttons and the two bubbles
// that pop up, hold for a moment and shrink away.
#include <algorithm>

#include "game/match/Game.h"
#include "platform/core/scene.hpp"
#include "platform/core/tween.hpp"

namespace varnel::game {

namespace {
// The step is speed times frame time, so the animation takes equally long at any frame rate.
constexpr float kEmojiPhaseSpeed = 1.2f;  // each phase lasts 1 / 1.2 s
// The phases run in this order, so one reaction lasts about 2.5 s. Nothing follows Shrinking: the
// bubble rests there at scale zero until ShowEmoji starts it again.
enum EmojiPhase : std::int32_t { Growing = 0, Holding = 1, Shrinking = 2 };
}  // namespace

// Button 0 is the toggle. Enabling brings back the toggle alone; the other buttons stay hidden
// until it is pressed.
void Game::EnableEmojis(bool enable) {
    for (std::size_t i = 0; i < emojiButtons.size(); ++i)
        emojiButtons[i]->setActive(i == 0 && enable);
    for (platform::UiRect* bubble : emoji) {
        if (bubble != nullptr) bubble->object().setActive(enable);
    }
}

void Game::ShowEmojiOptions(bool show) {
    for (std::size_t i = 1; i < emojiButtons.size(); ++i) emojiButtons[i]->setActive(show);
}

void Game::EmojiButtonPressed(int index) {
    if (index == 0) {
        // Button 1 speaks for the whole row, since ShowEmojiOptions switches the row together. The
        // size test comes first so that a toggle without a row is not indexed past the end.
        ShowEmojiOptions(emojiButtons.size() > 1 && !emojiButtons[1]->activeSelf());
        return;
    }
    // Button 3 sends emoji 2. No bubble is started here, because SendEmoji also shows the emoji on
    // this device.
    if (networkManager != nullptr) networkManager->SendEmoji(index - 1);
    ShowEmojiOptions(false);
}

bool Game::HasEmoji(int emojiIndex) const {
    return emojiIndex >= 0 && static_cast<std::size_t>(emojiIndex) < emojiSprites.size();
}

void Game::ShowEmoji(int player, int emojiIndex) {
    if ((player != 0 && player != 1) || !HasEmoji(emojiIndex)) {
        Log("Game: no emoji " + std::to_string(emojiIndex));
        return;
    }
    platform::UiRect& bubble = *emoji[player];
    if (auto* image = bubble.object().getComponent<platform::Image>())
        image->sprite = emojiSprites[emojiIndex];
    bubble.transform().setLocalScale({0.0f, 0.0f, 1.0f});
    if (emojiSound != nullptr) emojiSound->play();
    emojiState[player] = Growing;
    emojiTimer[player] = 0.0f;
}

void Game::AnimateEmojis(float dt) {
    for (std::size_t i = 0; i < emoji.size(); ++i) {
        if (emoji[i] == nullptr) continue;
        float& t = emojiTimer[i];
        // The clamp makes t exactly 1.0f at the end of a phase, which the equality tests below
        // rely on.
        t = std::min(1.0f, std::max(0.0f, t + kEmojiPhaseSpeed * dt));
        platform::Transform& scale = emoji[i]->transform();
        switch (emojiState[i]) {
            case Growing: {
                const float s = platform::ease(platform::Ease::OutBack, t);
                scale.setLocalScale({s, s, 1.0f});
                if (t == 1.0f) {
                    t = 0.0f;
                    emojiState[i] = Holding;
                }
                break;
            }
            case Holding:
                if (t == 1.0f) {
                    t = 0.0f;
                    emojiState[i] = Shrinking;
                }
                break;
            default: {
                // InBack dips below zero at first, so the bubble swells slightly before it
                // shrinks. At t = 1 the scale is 0, and t is not reset, so it stays there.
                const float s = 1.0f - platform::ease(platform::Ease::InBack, t);
                scale.setLocalScale({s, s, 1.0f});
                break;
            }
        }
    }
}

}  // namespace varnel::game

/*
 * Moves a banner by running timer from 0 to 1 in onUpdate and blending from `from` to `to`;
 * ShowName also starts the routine that later reverses the slide.
 */
#include "game/match/PlayerName.h"

#include <algorithm>

#include "platform/core/scene.hpp"

namespace varnel::game {

namespace {
constexpr float kSlideSpeed = 4.0f;  // a slide takes 0.25 s
constexpr double kShowSeconds = 1.5;
}  // namespace

void PlayerName::SetText(const std::string& s) {
    text->setText(s);
}

void PlayerName::ShowName() {
    timer = 0.0f;
    from = off;
    to = on;
    startRoutine(HideName());
}

void PlayerName::HideNow() {
    // A HideName still waiting would otherwise restart the slide from `on` after the banner was
    // put away.
    stopAllRoutines();
    timer = 1.0f;
    from = to = off;
    rect->anchoredPosition = {0.0f, off};
}

platform::Routine PlayerName::HideName() {
    co_await platform::waitSeconds(kShowSeconds);
    timer = 0.0f;
    from = on;
    to = off;
}

void PlayerName::onUpdate() {
    if (timer >= 1.0f) return;
    timer = std::min(1.0f, std::max(0.0f, timer + kSlideSpeed * scene().clock().deltaTime()));
    rect->anchoredPosition = {0.0f, from + (to - from) * timer};
}

}  // namespace varnel::game

// The emoji controls of the match screen: a toggle in the bottom right corner that opens a row
// of emoji buttons beside it, and two bubbles, this player's at the lower left and the
// opponent's at the upper right.
#pragma once

#include "game/match/Game.h"
#include "platform/core/scene.hpp"

namespace varnel::app {

// Adds the toggle "EmojiToggle", the buttons "Emoji0".."Emoji7" and the bubbles "OwnEmoji" and
// "OpponentEmoji" to `canvas`, all hidden, and hands them to `game`.
void wireEmoji(platform::Scene& scene, platform::SceneObject& canvas, game::Game& game);

}  // namespace varnel::app

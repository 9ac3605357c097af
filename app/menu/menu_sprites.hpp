// The menu's pictures, drawn in code: the waiting animation, the error icon, the sound switch,
// the play button and the rounded shapes of panels, buttons and fields.
#pragma once

#include <array>
#include <memory>

#include "platform/core/math.hpp"
#include "platform/core/ui.hpp"

namespace varnel::app::sprites {

using SpriteRef = std::shared_ptr<const platform::Sprite>;

// A rounded rectangle of `size` pixels in `fill`, with an optional `border` line.
SpriteRef roundedRect(platform::Vec2 size, float radius, platform::Color fill,
                      platform::Color border = {0, 0, 0, 0}, float borderWidth = 0);
// Eight frames of a ring of dots whose bright dot goes round.
std::array<SpriteRef, 8> waiting();
// A red disc with an exclamation mark.
SpriteRef error();
// The sound switch: [0] a muted speaker, [1] a speaker with sound waves.
std::array<SpriteRef, 2> audio();
// The play button: [0] orange with a play triangle, [1] green with the triangle (a complete
// join code is entered).
std::array<SpriteRef, 2> playButton(platform::Vec2 size);

}  // namespace varnel::app::sprites

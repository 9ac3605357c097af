// The menu's pictures, drawn in code: the waiting animation, the error icon, the sound switch
// and the play button (the last two in the interface's style, with their pressed and disabled
// states).
#pragma once

#include <array>

#include "app/style/control_look.hpp"
#include "platform/core/math.hpp"

namespace varnel::app::sprites {

using style::SpriteRef;
using States = style::ControlLook::States;

// Eight frames of a ring of dots whose bright dot goes round.
std::array<SpriteRef, 8> waiting();
// A red disc with an exclamation mark.
SpriteRef error();
// The sound switch: [0] a muted speaker, [1] a speaker with sound waves, on a round glassy
// backing.
std::array<States, 2> audio();
// The play button: [0] orange with a play triangle, [1] green with the triangle (a complete
// join code is entered). The triangle leads the caption: at the left pointing right, or
// `rightToLeft` at the right pointing left.
std::array<States, 2> playButton(platform::Vec2 size, bool rightToLeft);

}  // namespace varnel::app::sprites

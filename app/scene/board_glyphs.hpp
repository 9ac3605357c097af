// The letters of the files (a to h) and the digits of the ranks (1 to 8), drawn as strokes for
// the pictures of both boards' frames.
#pragma once

#include "app/scene/sprite_painter.hpp"

namespace varnel::app {

// The file letter or rank digit `c` centred at `centre`, `height` high (a letter's x-height is
// centred, a digit's whole height), its strokes `weight` times as wide, as a paint layer of its
// own.
paint::Layer boardLabel(char c, platform::Vec2 centre, float height, platform::Color colour,
                        float weight = 0.1f);

}  // namespace varnel::app

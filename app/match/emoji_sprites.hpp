// The emoji of online matches, painted in code: eight faces and signs in the familiar colours.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/sprite.hpp"

namespace varnel::app {

// The pictures in button order: grin, tears of joy, surprise, sadness, anger, sunglasses,
// heart, thumbs up.
std::vector<std::shared_ptr<const platform::Sprite>> emojiSprites();

}  // namespace varnel::app

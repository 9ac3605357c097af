#pragma once

namespace varnel::game {

// Sine ease-in-out from start to end at value 0..1 (the camera turn and the arm's glide).
float easeInOutSine(float start, float end, float value);

}  // namespace varnel::game

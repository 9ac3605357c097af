/*
 * Follows half a cosine wave: value 0 gives start, 0.5 the midpoint, 1 end.
 */
#include "game/arm/Easing.h"

#include <cmath>

namespace varnel::game {

float easeInOutSine(float start, float end, float value) {
    constexpr float kPi = 3.1415927f;
    return start + (end - start) * -0.5f * (std::cos(kPi * value) - 1.0f);
}

}  // namespace varnel::game

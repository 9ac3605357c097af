// Lights: a directional light shining along its object's forward axis.
#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace platform {

// A directional light (like the sun); direction() is where the light travels.
class Light : public ComponentOf<Light> {
  public:
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    bool castShadows = true;

    // Unit direction the light travels in, world space (the object's forward).
    Vec3 direction() const;
};

}  // namespace platform

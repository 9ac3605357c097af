// Value tweening: a position shake and a scale tween of a scene object, with named easing curves.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/math.hpp"

namespace platform {

class Random;
class SceneObject;

// Easing curves, each mapping progress 0..1 to 0..1 (some overshoot in between).
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InOutSine, InBack, OutBack, OutBounce };

// The curve's value at progress t (t limited to 0..1).
float ease(Ease curve, float t);
// The curve with this name ("linear", "easeOutBounce", ...); Linear for unknown names.
Ease easeFromName(std::string_view name);

// Parameters of shakePosition: the largest displacement along each axis and the duration.
struct ShakeParams {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float time = 1.0f;
};

// Parameters of scaleTo: the target local scale, the duration and the curve.
struct ScaleParams {
    float x = 1.0f, y = 1.0f, z = 1.0f;
    float time = 1.0f;
    Ease easeType = Ease::Linear;
};

// Runs the tweens of a scene once per frame (after the components' updates).
class Tweener {
  public:
    // Shakes the object's local position back and forth along (x, y, z) scaled by one random
    // factor per frame that fades to 0; at the end it is back where it was. A new shake of the same
    // object replaces the running one and returns to the same resting place.
    void shakePosition(SceneObject& object, const ShakeParams& params);
    // Tweens the object's local scale from its current value to (x, y, z); replaces a running
    // scale tween of the same object.
    void scaleTo(SceneObject& object, const ScaleParams& params);
    // Stops the object's tweens where they are (a shake puts the object back at rest).
    void stop(SceneObject& object);
    // Number of running tweens.
    std::size_t count() const { return tweens_.size(); }

    // Advances every tween by `seconds` (the scene's frame loop).
    void update(float seconds, Random& random);

  private:
    enum class Kind { Shake, Scale };
    struct Tween {
        SceneObject* object;
        Kind kind;
        Vec3 from;    // shake: resting local position; scale: starting scale
        Vec3 amount;  // shake: displacement; scale: target scale
        float time;
        float elapsed;
        Ease curve;
    };
    Tween* find(const SceneObject& object, Kind kind);
    std::vector<Tween> tweens_;
};

}  // namespace platform

/*
 * Runs shakes and scale tweens: shakePosition and scaleTo enter them in a list, update advances
 * them by the frame's seconds, writes local positions or scales and drops what has finished. An
 * object holds at most one entry of each kind, so a shake and a scale tween can run together.
 * Entries keep plain object pointers, so an object with running tweens must outlive them or be
 * passed to stop first.
 */
#include "platform/core/tween.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/random.hpp"
#include "platform/core/scene_object.hpp"

namespace platform {

float ease(Ease curve, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float back = 1.70158f;
    switch (curve) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InOutSine:
            return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1.0f);
        case Ease::InBack:
            // Dips below 0 before rising: t = 0.5 gives about -0.088.
            return t * t * ((back + 1.0f) * t - back);
        case Ease::OutBack: {
            const float v = t - 1.0f;
            return v * v * ((back + 1.0f) * v + back) + 1.0f;
        }
        case Ease::OutBounce: {
            // Four parabolic arcs, each lower than the last, meeting 1 at t = 1/2.75,
            // 2/2.75, 2.5/2.75, 1.
            constexpr float k = 7.5625f, d = 2.75f;
            if (t < 1.0f / d) return k * t * t;
            if (t < 2.0f / d) {
                // Centres the arc between its two ends. At t = 1/2.75 the offset is -0.5/2.75,
                // whose square times k is 0.25, and adding 0.75 gives 1, so the arcs join.
                t -= 1.5f / d;
                return k * t * t + 0.75f;
            }
            if (t < 2.5f / d) {
                t -= 2.25f / d;
                return k * t * t + 0.9375f;
            }
            t -= 2.625f / d;
            return k * t * t + 0.984375f;
        }
    }
    return t;
}

Ease easeFromName(std::string_view name) {
    static constexpr std::pair<std::string_view, Ease> names[] = {
        {"linear", Ease::Linear},           {"easeInQuad", Ease::InQuad},
        {"easeOutQuad", Ease::OutQuad},     {"easeInOutQuad", Ease::InOutQuad},
        {"easeInOutSine", Ease::InOutSine}, {"easeInBack", Ease::InBack},
        {"easeOutBack", Ease::OutBack},     {"easeOutBounce", Ease::OutBounce},
    };
    for (const auto& [n, e] : names)
        if (n == name) return e;
    return Ease::Linear;
}

Tweener::Tween* Tweener::find(const SceneObject& object, Kind kind) {
    auto it = std::find_if(tweens_.begin(), tweens_.end(),
                           [&](const Tween& t) { return t.object == &object && t.kind == kind; });
    return it != tweens_.end() ? &*it : nullptr;
}

void Tweener::shakePosition(SceneObject& object, const ShakeParams& p) {
    const Vec3 amount(p.x, p.y, p.z);
    if (Tween* running = find(object, Kind::Shake)) {
        // Keeps the entry's `from`: the object is displaced right now, so reading its position
        // again would make a shaken spot the resting place.
        running->amount = amount;
        running->time = p.time;
        running->elapsed = 0.0f;
        return;
    }
    tweens_.push_back({&object, Kind::Shake, object.transform().localPosition(), amount, p.time,
                       0.0f, Ease::Linear});
}

void Tweener::scaleTo(SceneObject& object, const ScaleParams& p) {
    std::erase_if(tweens_,
                  [&](const Tween& t) { return t.object == &object && t.kind == Kind::Scale; });
    // Starts from the current scale, even midway through the replaced tween, so the object does
    // not jump.
    tweens_.push_back({&object, Kind::Scale, object.transform().localScale(), Vec3(p.x, p.y, p.z),
                       p.time, 0.0f, p.easeType});
}

void Tweener::stop(SceneObject& object) {
    // Runs before the erase, which destroys the entry holding the resting position.
    if (Tween* shake = find(object, Kind::Shake)) object.transform().setLocalPosition(shake->from);
    std::erase_if(tweens_, [&](const Tween& t) { return t.object == &object; });
}

void Tweener::update(float seconds, Random& random) {
    // A little slack so that, say, 9 frames of 1/60 s finish a tween of 0.15 s despite rounding.
    constexpr float slack = 1e-5f;
    for (Tween& t : tweens_) {
        t.elapsed += seconds;
        const bool finished = t.elapsed + slack >= t.time;
        // A time of 0 counts as finished at once, so it never becomes the divisor. With time 0.2
        // and elapsed 0.05, progress is 0.25 and a shake reaches at most 0.75 of its amount.
        const float progress = finished ? 1.0f : t.elapsed / t.time;
        Transform& tr = t.object->transform();
        if (t.kind == Kind::Scale) {
            tr.setLocalScale(finished ? t.amount
                                      : t.from + (t.amount - t.from) * ease(t.curve, progress));
        } else if (!finished) {
            // One factor for all three axes keeps the displacement on the line of `amount`.
            tr.setLocalPosition(t.from +
                                t.amount * (random.range(-1.0f, 1.0f) * (1.0f - progress)));
        } else {
            tr.setLocalPosition(t.from);
        }
    }
    // Repeats the test of the loop, so an entry goes only after its final pose was written.
    std::erase_if(tweens_, [](const Tween& t) { return t.elapsed + slack >= t.time; });
}

}  // namespace platform

#include "platform/sdl/gl/resolution_governor.hpp"

#include <algorithm>

namespace platform::sdl {

float ResolutionGovernor::frame(double seconds) {
    // A short running average of clamped samples rides over single slow frames (loading, a
    // text change).
    const double sample = std::min(seconds, 2 * target_);
    average_ = frames_ == 0 ? sample : average_ * 0.9 + sample * 0.1;
    ++frames_;
    if (frames_ < 20) return scale_;  // give each scale time to show its speed
    float next = scale_;
    if (average_ > target_) next = std::max(0.5f, scale_ - 0.125f);
    // Raise only with a clear margin, so the scale does not swing between two steps.
    else if (average_ < target_ * 0.5)
        next = std::min(1.0f, scale_ + 0.125f);
    if (next != scale_) {
        scale_ = next;
        frames_ = 0;
    }
    return scale_;
}

}  // namespace platform::sdl

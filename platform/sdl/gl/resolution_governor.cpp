#include "platform/sdl/gl/resolution_governor.hpp"

#include <algorithm>

namespace platform::sdl {

float ResolutionGovernor::frame(double seconds) {
    // A short running average of clamped samples rides over single slow frames (loading, a
    // text change).
    const double sample = std::min(seconds, 2 * target_);
    average_ = frames_ == 0 ? sample : average_ * 0.9 + sample * 0.1;
    ++frames_;
    if (frames_ < 20) return scale();  // give each step time to show its speed
    int next = step_;
    if (average_ > target_) next = std::min(kLowestStep, step_ + 1);
    // Raise only with a clear margin, so the picture does not swing between two steps.
    else if (average_ < target_ * 0.5)
        next = std::max(0, step_ - 1);
    if (next != step_) {
        step_ = next;
        frames_ = 0;
    }
    return scale();
}

}  // namespace platform::sdl

#include "platform/sdl/gl/resolution_governor.hpp"

#include <algorithm>

namespace platform::sdl {

float ResolutionGovernor::frame(double seconds, double processorSeconds, bool whole) {
    if (!whole) return scale();
    // Short running averages of clamped samples ride over single slow frames (loading, a text
    // change).
    auto smooth = [this](double& average, double sample) {
        sample = std::min(sample, 2 * target_);
        average = frames_ == 0 ? sample : average * 0.9 + sample * 0.1;
    };
    smooth(average_, seconds);
    smooth(processorAverage_, processorSeconds);
    ++frames_;
    if (frames_ < 20) return scale();  // give each step time to show its speed
    // Multisampling stays only while its processor time fits a frame as well: a software GPU
    // spends every core on it even when the frame is on time. Resolution follows the clock.
    const double multisampleCost = std::max(average_, processorAverage_);
    int next = step_;
    if ((step_ == 0 ? multisampleCost : average_) > target_)
        next = std::min(kLowestStep, step_ + 1);
    // Raise only with a clear margin, so the picture does not swing between two steps.
    else if ((step_ == 1 ? multisampleCost : average_) < target_ * 0.5)
        next = std::max(best_, step_ - 1);
    if (next != step_) {
        step_ = next;
        frames_ = 0;
    }
    return scale();
}

}  // namespace platform::sdl

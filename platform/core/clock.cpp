/*
 * Adds each frame's scaled length to the running time, so a scale of 0 freezes time while frames
 * still count.
 */
#include "platform/core/clock.hpp"

namespace platform {

void Clock::advance(double unscaledSeconds) {
    const double scaled = unscaledSeconds * double(scale_);
    time_ += scaled;
    delta_ = float(scaled);
    ++frame_;
}

}  // namespace platform

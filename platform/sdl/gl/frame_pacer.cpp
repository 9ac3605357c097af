/*
 * Keeps a deadline on the steady clock and sleeps up to it, so the time spent drawing comes out of
 * the wait.
 */
#include "platform/sdl/gl/frame_pacer.hpp"

#include <algorithm>
#include <thread>

namespace platform::sdl {

FramePacer::FramePacer(int framesPerSecond)
    : period_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / std::max(1, framesPerSecond)))),
      next_(Clock::now() + period_) {}

void FramePacer::wait() {
    const auto now = Clock::now();
    if (now < next_) {
        std::this_thread::sleep_until(next_);
        // Counting on from the old deadline keeps small oversleeps from adding up.
        next_ += period_;
    } else {
        next_ = now + period_;
    }
}

}  // namespace platform::sdl

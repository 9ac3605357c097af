// Holding a real-time loop to the display's frame rate: with vertical sync the swap already
// waits, without it (software drivers, the offscreen driver) the loop sleeps to the next frame
// time instead of drawing as fast as it can.
#pragma once

#include <chrono>

namespace platform::sdl {

// Frame times at a fixed rate; wait() sleeps until the next one.
class FramePacer {
  public:
    explicit FramePacer(int framesPerSecond);

    // Sleeps until the next frame time, or returns at once when the frame ran late (the
    // schedule then restarts from now rather than hurrying to catch up).
    void wait();
    // Seconds between frames.
    double period() const { return std::chrono::duration<double>(period_).count(); }

  private:
    using Clock = std::chrono::steady_clock;
    Clock::duration period_;
    Clock::time_point next_;
};

}  // namespace platform::sdl

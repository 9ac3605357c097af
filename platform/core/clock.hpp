// Frame time. The runner advances it once per frame, so tests and headless matches run in simulated
// time.
#pragma once

#include <cstdint>

namespace platform {

// Scaled time since the scene started and the length of the current frame.
class Clock {
  public:
    // Starts a new frame that lasts `unscaledSeconds` before scaling by timeScale().
    void advance(double unscaledSeconds);

    // Seconds since the start, scaled, summed over frames.
    double time() const { return time_; }

    // Scaled length of the current frame in seconds.
    float deltaTime() const { return delta_; }

    // Number of the current frame; 0 before the first one.
    std::uint64_t frame() const { return frame_; }

    // Factor applied to every frame length (1 = real time, 0 = paused).
    float timeScale() const { return scale_; }

    // Sets the factor applied from the next frame on.
    void setTimeScale(float scale) { scale_ = scale; }

  private:
    double time_ = 0.0;
    float delta_ = 0.0f;
    float scale_ = 1.0f;
    std::uint64_t frame_ = 0;
};

}  // namespace platform

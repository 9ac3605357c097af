// Choosing the 3D picture's resolution from the measured frame times, so that a slow (software)
// GPU keeps the game playable: lower it while frames are slow, raise it again when they are fast.
#pragma once

namespace platform::sdl {

// Feeds on frame times; its scale goes in steps of 0.125 between 0.5 and 1. Plain arithmetic.
class ResolutionGovernor {
  public:
    // `targetSeconds` is the frame time to stay under (1/30 s by default).
    explicit ResolutionGovernor(double targetSeconds = 1.0 / 30.0) : target_(targetSeconds) {}

    // Takes one frame's duration; returns the scale to draw the next frame at.
    float frame(double seconds);
    // The current scale.
    float scale() const { return scale_; }

  private:
    double target_;
    double average_ = 0;  // running average of recent frame times
    int frames_ = 0;      // frames since the last change
    float scale_ = 1;
};

}  // namespace platform::sdl

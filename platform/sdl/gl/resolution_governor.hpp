// Choosing how the 3D picture is drawn from the measured frame times, so that a slow (software)
// GPU keeps the game playable: first the edge filter instead of multisampling, then a lower
// resolution while frames are slow; back up the same steps when they are fast. A renderer known
// to run on the processor starts with the edge filter and never multisamples.
#pragma once

namespace platform::sdl {

// Feeds on frame times and processor times. From the best step down: multisampling at full
// resolution, then the edge filter at full resolution, then the edge filter with the scale in steps
// of 0.125 down to 0.5. Plain arithmetic.
class ResolutionGovernor {
  public:
    // `targetSeconds` is the frame time to stay under (1/30 s by default); `software` says the
    // renderer runs on the processor, where multisampling is never worth its cost.
    explicit ResolutionGovernor(double targetSeconds = 1.0 / 30.0, bool software = false)
        : target_(targetSeconds), best_(software ? 1 : 0), step_(best_) {}

    // Takes one frame's duration and the processor time it took (all threads); returns the
    // scale to draw the next frame at. A frame that drew only part of the 3D picture again
    // (`whole` false) says little of what the step costs and is not counted: cheap, it would
    // raise the picture to multisampling, which always draws all of it.
    float frame(double seconds, double processorSeconds = 0, bool whole = true);
    // The current scale.
    float scale() const { return 1.0f - 0.125f * static_cast<float>(step_ > 0 ? step_ - 1 : 0); }
    // Whether to smooth edges by multisampling (else with the edge filter).
    bool multisample() const { return step_ == 0; }

  private:
    static constexpr int kLowestStep = 5;  // the edge filter at half resolution
    double target_;
    int best_;                     // the best step allowed
    double average_ = 0;           // running average of recent frame times
    double processorAverage_ = 0;  // and of their processor times
    int frames_ = 0;               // frames since the last change
    int step_ = 0;                 // 0: the best picture; each step down is cheaper
};

}  // namespace platform::sdl

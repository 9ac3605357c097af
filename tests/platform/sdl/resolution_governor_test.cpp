// The 3D picture follows the frame times: the edge filter instead of multisampling, then lower
// resolutions in steps while slow, back up again when fast.
#include "platform/sdl/gl/resolution_governor.hpp"

#include <gtest/gtest.h>

namespace platform::sdl {
namespace {

float after(ResolutionGovernor& governor, int frames, double seconds, double processor = 0,
            bool whole = true) {
    float scale = governor.scale();
    for (int i = 0; i < frames; ++i) scale = governor.frame(seconds, processor, whole);
    return scale;
}

TEST(ResolutionGovernor, StepsDownToHalfAndBackUp) {
    ResolutionGovernor governor(1.0 / 30.0);
    EXPECT_TRUE(governor.multisample());
    EXPECT_EQ(after(governor, 19, 0.1), 1.0f);  // a few slow frames change nothing yet
    EXPECT_TRUE(governor.multisample());
    EXPECT_EQ(after(governor, 1, 0.1), 1.0f);  // the cheaper edge filter comes first
    EXPECT_FALSE(governor.multisample());
    EXPECT_EQ(after(governor, 20, 0.1), 0.875f);
    EXPECT_EQ(after(governor, 200, 0.1), 0.5f);    // never below half
    EXPECT_EQ(after(governor, 100, 0.025), 0.5f);  // under the target but without margin: stays
    EXPECT_EQ(after(governor, 200, 0.005), 1.0f);  // fast frames bring it back to full
    EXPECT_TRUE(governor.multisample());
}

TEST(ResolutionGovernor, AFrameOnTimeThatBurnsTheProcessorGivesUpMultisamplingOnly) {
    ResolutionGovernor governor(1.0 / 30.0);
    EXPECT_EQ(after(governor, 20, 0.015, 0.09), 1.0f);  // many cores: on time, costly
    EXPECT_FALSE(governor.multisample());
    EXPECT_EQ(after(governor, 200, 0.01, 0.05), 1.0f);  // the filter's cost keeps it there
    EXPECT_FALSE(governor.multisample());
    EXPECT_EQ(after(governor, 40, 0.005, 0.005), 1.0f);  // a GPU: multisampling again
    EXPECT_TRUE(governor.multisample());
}

// Frames that drew only what changed are cheap whatever the step costs: they move nothing.
TEST(ResolutionGovernor, ASoftwareRendererStartsWithTheEdgeFilterAndNeverMultisamples) {
    ResolutionGovernor governor(1.0 / 30.0, true);
    EXPECT_FALSE(governor.multisample());
    EXPECT_EQ(governor.scale(), 1.0f);
    EXPECT_EQ(after(governor, 20, 0.1), 0.875f);  // slow frames still lower the resolution
    EXPECT_EQ(after(governor, 400, 0.001), 1.0f);
    EXPECT_FALSE(governor.multisample());  // however fast the frames
}

TEST(ResolutionGovernor, FramesDrawnInPartAreNotCounted) {
    ResolutionGovernor governor(1.0 / 30.0);
    after(governor, 20, 0.05, 0.05);
    EXPECT_FALSE(governor.multisample());
    EXPECT_EQ(after(governor, 200, 0.002, 0.002, false), 1.0f);
    EXPECT_FALSE(governor.multisample());
    EXPECT_EQ(after(governor, 200, 0.2, 0.2, false), 1.0f);
    after(governor, 40, 0.005, 0.005);
    EXPECT_TRUE(governor.multisample());
}

TEST(ResolutionGovernor, OneSlowFrameDoesNotChangeTheScale) {
    ResolutionGovernor governor(1.0 / 30.0);
    after(governor, 40, 0.02);
    EXPECT_EQ(after(governor, 1, 0.5), 1.0f);
    EXPECT_EQ(after(governor, 5, 0.02), 1.0f);
}

}  // namespace
}  // namespace platform::sdl

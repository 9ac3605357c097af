// The synthesised sounds: finite, loud enough, click-free at the end, and of sensible lengths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/sounds/sound_synth.hpp"

namespace varnel::app::sounds {
namespace {

TEST(Sounds, EveryClipIsNormalisedAndEndsInSilence) {
    const struct {
        Clip clip;
        float minSeconds, maxSeconds;
    } cases[] = {{pieceDown(), 0.1f, 0.4f}, {checkChime(), 0.8f, 2.5f}, {applause(), 2.5f, 5.0f},
                 {emojiPop(), 0.1f, 0.5f},  {boardMove(), 0.05f, 0.3f}, {win(), 1.0f, 3.0f},
                 {lose(), 1.0f, 3.0f}};
    for (const auto& c : cases) {
        // Fatal because the lines below dereference the clip; a null one ends the whole test, so
        // later rows go unchecked.
        ASSERT_NE(c.clip, nullptr);
        const auto& samples = c.clip->samples;
        EXPECT_GE(c.clip->length(), c.minSeconds) << c.clip->name;
        EXPECT_LE(c.clip->length(), c.maxSeconds) << c.clip->name;
        float peak = 0;
        for (float s : samples) {
            // Checked before the peak is updated, since std::max(peak, NaN) keeps peak and a NaN
            // would slip through unnoticed.
            ASSERT_TRUE(std::isfinite(s)) << c.clip->name;
            peak = std::max(peak, std::abs(s));
        }
        // The peak is taken over absolute values, so a trough of -0.8 counts too; 0.79 to 0.81
        // passes.
        EXPECT_NEAR(peak, 0.8f, 0.01f) << c.clip->name;
        // Only the very last sample is tested, against 0.001, which is 1/800 of the peak.
        EXPECT_LT(std::abs(samples.back()), 1e-3f) << c.clip->name;
    }
}

}  // namespace
}  // namespace varnel::app::sounds

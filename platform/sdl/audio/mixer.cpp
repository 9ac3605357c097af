/*
 * Sums a fixed set of voices into stereo output, the same signal left and right. play fills a
 * voice, and mix moves it along its clip by its step. A voice without a clip is free, which is how
 * both stop and the end of a clip release it.
 */
#include "platform/sdl/audio/mixer.hpp"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

int Mixer::play(const SoundClip& clip, float pitch, float volume, std::uint64_t source) {
    // Interpolation reads pairs of samples, so a clip needs at least two.
    if (!clip || clip->samples.size() < 2 || clip->sampleRate <= 0 || pitch <= 0) return -1;
    int chosen = 0;
    double leastLeft = INFINITY;
    for (int i = 0; i < kVoices; ++i) {
        const Voice& v = voices_[i];
        if (!v.clip) {
            chosen = i;
            break;
        }
        // Time left in output frames, not samples: 48000 samples left at step 2 last 24000 frames.
        const double left = (static_cast<double>(v.clip->samples.size()) - v.position) / v.step;
        if (left < leastLeft) {
            leastLeft = left;
            chosen = i;
        }
    }
    // The step is in clip samples per output frame: a 24000 Hz clip at pitch 1 advances 0.5.
    voices_[chosen] = Voice{clip, 0.0, pitch * static_cast<float>(clip->sampleRate) / kSampleRate,
                            volume, source};
    return chosen;
}

void Mixer::stop(std::uint64_t source) {
    for (Voice& v : voices_) {
        if (v.clip && v.source == source) v.clip.reset();
    }
}

int Mixer::activeVoices() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                          [](const Voice& v) { return v.clip != nullptr; }));
}

void Mixer::mix(float* out, int frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    for (Voice& v : voices_) {
        if (!v.clip) continue;
        const std::vector<float>& samples = v.clip->samples;
        // The last index, not the size: stopping there keeps samples[i + 1] in range.
        const double end = static_cast<double>(samples.size() - 1);
        for (int f = 0; f < frames; ++f) {
            if (v.position >= end) {
                v.clip.reset();  // the game keeps its own reference, so nothing is freed here
                break;
            }
            // Linear interpolation between neighbouring samples carries the pitch change.
            const auto i = static_cast<std::size_t>(v.position);
            // At position 2.25, i is 2 and t 0.25, giving three quarters of samples[2] plus a
            // quarter of samples[3].
            const float t = static_cast<float>(v.position - static_cast<double>(i));
            const float s = samples[i] + (samples[i + 1] - samples[i]) * t;
            out[2 * f] += s * v.volume;
            out[2 * f + 1] += s * v.volume;
            v.position += v.step;
        }
    }
    // A soft limit keeps overlapping sounds from clipping harshly.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::tanh(out[i] * master_);
}

}  // namespace platform::sdl

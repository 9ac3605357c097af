/*
 * Computes the game's sound clips sample by sample. Each public function fills a buffer with
 * fading sine tones, noise or both, and passes it to finish(), which sets the level, fades the end
 * and packs the clip. Levels inside one function therefore matter only relative to each other. The
 * noise seeds are fixed and there is no shared state, so a call gives the same samples each time.
 */
#include "app/sounds/sound_synth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace varnel::app::sounds {
namespace {

constexpr int kRate = 48000;
constexpr float kTau = 6.2831853f;

// A small deterministic noise source, so every run makes the same sounds.
class Noise {
  public:
    // The seed must not be zero: the shifts and xors would keep the state at zero, and next()
    // would return -1 forever.
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

  private:
    std::uint32_t state_;
};

// A one-pole low-pass, enough to darken noise.
struct LowPass {
    float a, y = 0;
    // The factor is the share of the gap to the input closed per sample: a cutoff of 1800 gives 1
    // - exp(-0.236), about 0.21. The output carries over between calls, so each signal needs its
    // own filter.
    explicit LowPass(float cutoff) : a(1.0f - std::exp(-kTau * cutoff / kRate)) {}
    float operator()(float x) { return y += a * (x - y); }
};

std::vector<float> silence(float seconds) {
    return std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.0f);
}

// Adds a struck tone: partials at `ratios` of `frequency`, each fading with its own time.
void strike(std::vector<float>& out, float start, float frequency, float volume,
            std::initializer_list<std::pair<float, float>> partials, float decay) {
    const auto first = static_cast<std::size_t>(start * kRate);
    for (std::size_t i = first; i < out.size(); ++i) {
        const float t = static_cast<float>(i - first) / kRate;
        const float attack = std::min(1.0f, t * 400.0f);
        float s = 0;
        int n = 0;
        for (auto [ratio, gain] : partials) {
            // Higher partials fade faster, as in a real bell or string.
            s += gain * std::sin(kTau * frequency * ratio * t) *
                 std::exp(-t / (decay / (1.0f + 0.6f * n)));
            // Counted by place in the list, not by ratio, so partials belong in rising order. With
            // decay 0.55 the first four fade over 0.55, 0.34, 0.25 and 0.20 s.
            ++n;
        }
        out[i] += volume * attack * s;
    }
}

Clip finish(std::string name, std::vector<float> samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    if (peak > 0) {
        for (float& s : samples) s *= 0.8f / peak;
    }
    // A few milliseconds of fade at the end avoid a click.
    const std::size_t fade = std::min<std::size_t>(samples.size(), 240);
    for (std::size_t i = 0; i < fade; ++i)
        samples[samples.size() - 1 - i] *= static_cast<float>(i) / fade;
    auto clip = std::make_shared<platform::SoundClip>();
    clip->name = std::move(name);
    clip->sampleRate = kRate;
    clip->samples = std::move(samples);
    return clip;
}

}  // namespace

Clip pieceDown() {
    auto out = silence(0.22f);
    Noise noise(7);
    LowPass body(1800.0f), felt(600.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float knock = std::exp(-t * 90.0f) * body(noise.next()) * 1.6f;
        // The pitch sinks: the phase (190 - 60t)t has the slope 190 - 120t, so it falls from 190
        // Hz to about 164 Hz at 0.22 s.
        const float thump = std::exp(-t * 38.0f) * std::sin(kTau * (190.0f - 60.0f * t) * t);
        const float rattle = std::exp(-t * 25.0f) * felt(noise.next()) * 0.5f;
        out[i] = knock + 0.9f * thump + rattle;
    }
    return finish("pieceDown", std::move(out));
}

Clip checkChime() {
    auto out = silence(1.6f);
    const std::initializer_list<std::pair<float, float>> bell{
        {1.0f, 1.0f}, {2.0f, 0.45f}, {2.76f, 0.3f}, {5.4f, 0.12f}};
    strike(out, 0.0f, 880.0f, 0.7f, bell, 0.55f);
    strike(out, 0.16f, 1318.5f, 0.55f, bell, 0.6f);
    return finish("checkChime", std::move(out));
}

Clip applause() {
    auto out = silence(3.6f);
    Noise noise(11);
    Noise timing(23);
    // Hundreds of single claps (short bright noise bursts) spread over time; the crowd swells
    // in and dies away.
    for (int clap = 0; clap < 900; ++clap) {
        const float when = (timing.next() * 0.5f + 0.5f) * 3.3f;
        // Combines the ramp in with the fall after 2.2 s: 0.5 at 0.2 s, 1 in the middle, 0.5 again
        // at 2.8 s. The next line uses it as the chance to keep a clap, so 900 is an upper limit.
        const float swell = std::min(1.0f, when / 0.4f) * std::min(1.0f, (3.4f - when) / 1.2f);
        if (timing.next() * 0.5f + 0.5f > swell) continue;
        LowPass tone(1500.0f + 2500.0f * (timing.next() * 0.5f + 0.5f));
        const auto start = static_cast<std::size_t>(when * kRate);
        const float gain = 0.4f + 0.3f * timing.next();
        for (std::size_t i = 0; i < 700 && start + i < out.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float raw = noise.next();
            out[start + i] += gain * std::exp(-t * 260.0f) * (raw - tone(raw) * 0.7f);
        }
    }
    return finish("applause", std::move(out));
}

Clip emojiPop() {
    auto out = silence(0.28f);
    Noise noise(3);
    float phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The phase is summed step by step so the pitch really is 420 + 2600t; taking the sine of
        // pitch times t would make it rise twice as fast.
        phase += kTau * (420.0f + 2600.0f * t) / kRate;
        const float blip = std::sin(phase) * std::exp(-t * 16.0f) * std::min(1.0f, t * 300.0f);
        const float pop = noise.next() * std::exp(-t * 400.0f) * 0.6f;
        out[i] = blip + pop;
    }
    return finish("emojiPop", std::move(out));
}

Clip boardMove() {
    auto out = silence(0.12f);
    Noise noise(5);
    LowPass soft(2400.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The noise fades with a time constant of about 7 ms and the tone with twice that, so the
        // click turns into a short note.
        out[i] = soft(noise.next()) * std::exp(-t * 140.0f) +
                 0.5f * std::sin(kTau * 620.0f * t) * std::exp(-t * 70.0f);
    }
    return finish("boardMove", std::move(out));
}

Clip win() {
    auto out = silence(2.0f);
    const std::initializer_list<std::pair<float, float>> pluck{
        {1.0f, 1.0f}, {2.0f, 0.35f}, {3.0f, 0.15f}};
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int n = 0; n < 4; ++n) strike(out, 0.13f * n, notes[n], 0.6f, pluck, 0.7f);
    // Starts one more step of 0.13 s after the last note, quieter and with a longer fade.
    strike(out, 0.52f, 1318.5f, 0.35f, pluck, 0.9f);
    return finish("win", std::move(out));
}

Clip lose() {
    auto out = silence(2.0f);
    const std::initializer_list<std::pair<float, float>> soft{{1.0f, 1.0f}, {2.0f, 0.2f}};
    const float notes[] = {440.0f, 392.0f, 349.23f, 329.63f};
    // Halving puts the notes an octave lower; the decay grows from 0.6 to 1.2, so the last note
    // rings longest.
    for (int n = 0; n < 4; ++n) strike(out, 0.22f * n, notes[n] / 2, 0.6f, soft, 0.6f + 0.2f * n);
    return finish("lose", std::move(out));
}

}  // namespace varnel::app::sounds

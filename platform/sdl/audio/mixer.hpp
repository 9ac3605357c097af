// Mixing sound clips into one output stream: a fixed set of voices, each playing a clip at
// its own pitch and volume, under a master volume. No allocation while mixing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/core/audio.hpp"

namespace platform::sdl {

// A clip as the engine layer holds it; any sample rate (the mixer converts).
using SoundClip = std::shared_ptr<const platform::SoundClip>;

// The voice mixer. Not thread-safe by itself: AudioOutput locks around it.
class Mixer {
  public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kVoices = 24;

    // Starts `clip` for the sound source `source` (0: none); pitch 1 plays it as recorded, 2 an
    // octave up (and twice as fast). When all voices are busy the one nearest its end is taken.
    // Returns the voice number.
    int play(const SoundClip& clip, float pitch, float volume, std::uint64_t source = 0);
    // Silences every voice that the sound source `source` started.
    void stop(std::uint64_t source);
    // Volume applied to everything, 0..1.
    void setMasterVolume(float volume) { master_ = volume < 0 ? 0 : volume > 1 ? 1 : volume; }
    float masterVolume() const { return master_; }
    // Number of voices still playing.
    int activeVoices() const;
    // Writes `frames` stereo frames (interleaved left, right) into `out`.
    void mix(float* out, int frames);

  private:
    struct Voice {
        SoundClip clip;
        double position = 0;
        float step = 1;
        float volume = 1;
        std::uint64_t source = 0;
    };
    std::array<Voice, kVoices> voices_{};
    float master_ = 1;
};

}  // namespace platform::sdl

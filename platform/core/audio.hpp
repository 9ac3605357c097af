// Sound clips, sound sources and the listener's master volume, with a record of what played.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.hpp"

namespace platform {

// A sound: mono samples in -1..1 at `sampleRate`. Shared between sources; never changed once made.
struct SoundClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;
    // Length in seconds at pitch 1.
    float length() const {
        return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.0f;
    }
};

// One play of a clip, as recorded by Audio.
struct PlayedSound {
    std::shared_ptr<const SoundClip> clip;
    float pitch = 1.0f;
    float volume = 1.0f;  // the source's volume; the master volume applies on output
    std::uint64_t frame = 0;
};

// The listener: master volume, sounds waiting for the output and a record of recent plays.
class Audio {
  public:
    // Volume applied to everything, 0..1.
    float masterVolume() const { return masterVolume_; }
    // Sets the master volume (limited to 0..1).
    void setMasterVolume(float volume);

    // Records a play and queues it for the output (called by SoundSource).
    void play(PlayedSound sound);
    // Moves the plays queued since the last call into `out` (the audio backend calls this).
    void takePending(std::vector<PlayedSound>& out);
    // The most recent plays (up to 256), oldest first, for tests.
    const std::deque<PlayedSound>& history() const { return history_; }

  private:
    float masterVolume_ = 1.0f;
    std::vector<PlayedSound> pending_;
    std::deque<PlayedSound> history_;
};

// A component that plays one clip at a time with a pitch and volume.
class SoundSource : public ComponentOf<SoundSource> {
  public:
    // The clip to play; may be null (play does nothing).
    std::shared_ptr<const SoundClip> clip;
    // Playback speed factor (1 = as recorded).
    float pitch = 1.0f;
    // Volume of this source, 0..1.
    float volume = 1.0f;

    // Starts the clip from the beginning.
    void play();
    // Stops the clip.
    void stop() { playingUntil_ = -1.0; }
    // Whether the clip is still sounding, judged by the scene's clock.
    bool isPlaying() const;

  private:
    double playingUntil_ = -1.0;
};

}  // namespace platform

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
    std::uint64_t source = 0;  // the id of the SoundSource that played it (0: none)
};

// The listener: master volume, sounds and stops waiting for the output, and a record of recent
// plays. The backend applies the stops it takes before the plays it takes in the same frame.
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
    // Silences what `source` played: its plays still queued are dropped, and the output is asked
    // to stop those it already took (called by SoundSource).
    void stop(std::uint64_t source);
    // Moves the ids of the sources to silence since the last call into `out` (the backend calls
    // this before takePending).
    void takeStopped(std::vector<std::uint64_t>& out);
    // A new id for a sound source, never 0.
    std::uint64_t newSourceId() { return ++lastSourceId_; }
    // The most recent plays (up to 256), oldest first, for tests.
    const std::deque<PlayedSound>& history() const { return history_; }

  private:
    float masterVolume_ = 1.0f;
    std::vector<PlayedSound> pending_;
    std::vector<std::uint64_t> stopped_;
    std::uint64_t lastSourceId_ = 0;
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
    // Stops the clip, at the output too.
    void stop();
    // Whether the clip is still sounding, judged by the scene's clock.
    bool isPlaying() const;

  protected:
    // Each source, copies too, gets its own id, so that stopping one leaves the others sounding.
    void onCreate() override;

  private:
    double playingUntil_ = -1.0;
    std::uint64_t id_ = 0;
};

}  // namespace platform

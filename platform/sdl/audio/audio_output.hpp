// The sound device: an SDL audio stream fed by the Mixer from SDL's audio thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sdl/audio/mixer.hpp"

namespace platform::sdl {

// Opens the default audio device (SDL_AUDIODRIVER=dummy works without hardware). When no
// device can be opened the game goes on silently and `isOpen()` is false, with one log line;
// a device plugged in later is opened then, and one unplugged leaves the game silent again.
// Main thread only; every call locks the device around the mixer.
class AudioOutput {
  public:
    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Whether a device was opened.
    bool isOpen() const { return device_ != 0; }
    // See Mixer::play.
    int play(const SoundClip& clip, float pitch, float volume, std::uint64_t source = 0);
    // See Mixer::stop.
    void stop(std::uint64_t source);
    // See Mixer::setMasterVolume.
    void setMasterVolume(float volume);
    // See Mixer::activeVoices.
    int activeVoices();
    // Carries out what the scene's sound sources asked for since the last call: the master volume,
    // the stops, then the plays. Call once per frame.
    void takeFrom(platform::Audio& audio);
    // Opens a device that appeared and lets go of ours when it went. Call once per frame,
    // before the window's events are taken.
    void followDevices();

  private:
    // Opens the default device; logs why not when `quietly` is false.
    bool open(bool quietly);
    bool started_ = false;  // the audio subsystem is up, so devices can come and go
    static void fill(void* self, unsigned char* stream, int bytes);
    Mixer mixer_;
    unsigned device_ = 0;
    std::vector<std::uint64_t> stops_;  // reused every frame
    std::vector<platform::PlayedSound> plays_;
};

}  // namespace platform::sdl

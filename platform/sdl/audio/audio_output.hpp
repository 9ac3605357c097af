// The sound device: an SDL audio stream fed by the Mixer from SDL's audio thread.
#pragma once

#include "platform/sdl/audio/mixer.hpp"

namespace platform::sdl {

// Opens the default audio device (SDL_AUDIODRIVER=dummy works without hardware). When no
// device can be opened the game goes on silently and `isOpen()` is false. Main thread only;
// every call locks the device around the mixer.
class AudioOutput {
 public:
  AudioOutput();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Whether a device was opened.
  bool isOpen() const { return device_ != 0; }
  // See Mixer::play.
  int play(const SoundClip& clip, float pitch, float volume);
  // See Mixer::stop.
  void stop(const SoundClip& clip);
  // See Mixer::setMasterVolume.
  void setMasterVolume(float volume);
  // See Mixer::activeVoices.
  int activeVoices();

 private:
  static void fill(void* self, unsigned char* stream, int bytes);
  Mixer mixer_;
  unsigned device_ = 0;
};

}  // namespace platform::sdl

/*
 * Plays sounds through SDL's default output device. SDL's audio thread calls fill, which has
 * mixer_ write the samples, while play, stop and the other main-thread calls reach the same mixer_
 * under the device lock. While device_ is 0 those calls do nothing, and followDevices waits for a
 * device to open.
 */
#include "platform/sdl/audio/audio_output.hpp"

#include <SDL2/SDL.h>

#include "platform/sdl/audio/quiet_alsa.hpp"

namespace platform::sdl {

AudioOutput::AudioOutput() {
    const QuietAlsa quiet;  // our line below says what went wrong
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_Log("no audio, playing silently: %s", SDL_GetError());
        return;
    }
    // Set before open, so that a failure there still lets followDevices try again when a device
    // appears.
    started_ = true;
    open(false);
}

AudioOutput::~AudioOutput() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::open(bool quietly) {
    SDL_AudioSpec wanted{};
    wanted.freq = Mixer::kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &AudioOutput::fill;
    wanted.userdata = this;
    const QuietAlsa quiet;  // a failure is ours to report, in one line
    // Allowing no changes makes SDL convert to the hardware's format, so fill can count on stereo
    // floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ == 0) {
        if (!quietly) SDL_Log("no audio device, playing silently: %s", SDL_GetError());
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutput::followDevices() {
    if (!started_) return;
    SDL_PumpEvents();
    SDL_Event e;
    // Takes only the audio device events; the others stay queued for the window.
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED) > 0) {
        if (e.adevice.iscapture != 0) continue;
        // On removal `which` is the id of an opened device, on arrival a device index, so only
        // removal compares it with device_.
        if (e.type == SDL_AUDIODEVICEREMOVED && e.adevice.which == device_) {
            SDL_CloseAudioDevice(device_);
            device_ = 0;
            SDL_Log("the audio device went away, playing silently");
        } else if (e.type == SDL_AUDIODEVICEADDED && device_ == 0 && open(true)) {
            SDL_Log("audio device found, sound is on");
        }
    }
}

void AudioOutput::fill(void* self, unsigned char* stream, int bytes) {
    auto* output = static_cast<AudioOutput*>(self);
    // A stereo frame is two 4-byte floats, so 8192 bytes make 1024 frames.
    output->mixer_.mix(reinterpret_cast<float*>(stream),
                       bytes / static_cast<int>(2 * sizeof(float)));
}

int AudioOutput::play(const SoundClip& clip, float pitch, float volume, std::uint64_t source) {
    if (device_ == 0) return -1;
    SDL_LockAudioDevice(device_);
    const int voice = mixer_.play(clip, pitch, volume, source);
    SDL_UnlockAudioDevice(device_);
    return voice;
}

void AudioOutput::stop(std::uint64_t source) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    mixer_.stop(source);
    SDL_UnlockAudioDevice(device_);
}

void AudioOutput::takeFrom(platform::Audio& audio) {
    audio.takeStopped(stops_);
    audio.takePending(plays_);
    setMasterVolume(audio.masterVolume());
    // Stops go first so that a source stopped and started again in one frame keeps its new sound.
    for (const std::uint64_t source : stops_) stop(source);
    for (const auto& play : plays_) this->play(play.clip, play.pitch, play.volume, play.source);
}

void AudioOutput::setMasterVolume(float volume) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    mixer_.setMasterVolume(volume);
    SDL_UnlockAudioDevice(device_);
}

int AudioOutput::activeVoices() {
    if (device_ == 0) return 0;
    SDL_LockAudioDevice(device_);
    const int count = mixer_.activeVoices();
    SDL_UnlockAudioDevice(device_);
    return count;
}

}  // namespace platform::sdl

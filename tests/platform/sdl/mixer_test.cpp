// The voice mixer (pitch, resampling, master volume, voice reuse) and the audio output that
// carries out what the scene's sound sources play and stop, following devices as they come
// and go.
#include "platform/sdl/audio/mixer.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/scene.hpp"
#include "platform/sdl/audio/audio_output.hpp"

namespace platform::sdl {
namespace {

SoundClip constantClip(int sampleRate, int samples, float value = 0.5f) {
    auto clip = std::make_shared<platform::SoundClip>();
    clip->sampleRate = sampleRate;
    clip->samples.assign(samples, value);
    return clip;
}

// Frames until the mixer falls silent after playing `clip`.
int framesPlayed(Mixer& mixer, const SoundClip& clip, float pitch) {
    mixer.play(clip, pitch, 1.0f);
    std::vector<float> out(2 * 64);
    int frames = 0;
    while (mixer.activeVoices() > 0 && frames < 1000000) {
        mixer.mix(out.data(), 64);
        for (int f = 0; f < 64; ++f) frames += out[2 * f] != 0.0f ? 1 : 0;
    }
    return frames;
}

TEST(Mixer, PitchAndSampleRateSetTheLength) {
    struct Case {
        int sampleRate;
        float pitch;
        int expectedFrames;
    };
    // Every clip lasts 0.1 s as recorded.
    const Case cases[] = {{48000, 1.0f, 4800},
                          {48000, 2.0f, 2400},
                          {24000, 1.0f, 4800},
                          {24000, 2.0f, 2400},
                          {48000, 0.5f, 9600}};
    for (const Case& c : cases) {
        Mixer mixer;
        const int frames =
            framesPlayed(mixer, constantClip(c.sampleRate, c.sampleRate / 10), c.pitch);
        EXPECT_NEAR(frames, c.expectedFrames, 3) << c.sampleRate << " Hz at pitch " << c.pitch;
    }
}

TEST(Mixer, MasterVolumeScalesAndSilences) {
    Mixer mixer;
    std::vector<float> out(2 * 16);
    mixer.play(constantClip(48000, 1000, 0.5f), 1.0f, 0.8f);
    mixer.mix(out.data(), 16);
    const float full = out[0];
    EXPECT_NEAR(full, std::tanh(0.4f), 1e-5f);
    mixer.setMasterVolume(0.0f);
    mixer.mix(out.data(), 16);
    EXPECT_EQ(out[0], 0.0f);
    mixer.setMasterVolume(3.0f);  // limited to 1
    EXPECT_EQ(mixer.masterVolume(), 1.0f);
}

TEST(Mixer, BusyVoicesGiveWayToNewSoundsAndStopSilences) {
    Mixer mixer;
    const auto longClip = constantClip(48000, 48000);
    const auto shortClip = constantClip(48000, 100);
    for (int i = 0; i < Mixer::kVoices; ++i) mixer.play(longClip, 1.0f, 0.01f, 1 + i % 2);
    EXPECT_EQ(mixer.activeVoices(), Mixer::kVoices);
    EXPECT_GE(mixer.play(shortClip, 1.0f, 1.0f, 3), 0);
    EXPECT_EQ(mixer.activeVoices(), Mixer::kVoices);
    // Stopping a source silences its voices only, whatever clip the others play.
    mixer.stop(1);
    EXPECT_EQ(mixer.activeVoices(),
              Mixer::kVoices / 2 + 1);  // the short clip took a voice of source 1
    mixer.stop(2);
    EXPECT_EQ(mixer.activeVoices(), 1);
    EXPECT_EQ(mixer.play(nullptr, 1.0f, 1.0f), -1);
}

}  // namespace
}  // namespace platform::sdl

namespace platform::sdl {
namespace {

TEST(AudioOutput, OpensTheDummyDeviceAndPlays) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioOutput output;
    ASSERT_TRUE(output.isOpen());
    const auto clip = constantClip(48000, 96000);  // two seconds: still playing when asked below
    EXPECT_GE(output.play(clip, 1.0f, 0.5f, 7), 0);
    EXPECT_EQ(output.activeVoices(), 1);
    output.stop(7);
    EXPECT_EQ(output.activeVoices(), 0);
}

TEST(AudioOutput, WhatASceneStopsFallsSilent) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioOutput output;
    ASSERT_TRUE(output.isOpen());
    platform::Log log(nullptr);
    platform::Scene scene(&log);
    auto& source = scene.createObject("arm").addComponent<platform::SoundSource>();
    auto& other = scene.createObject("game").addComponent<platform::SoundSource>();
    source.clip = other.clip = constantClip(48000, 96000);

    source.play();
    other.play();
    output.takeFrom(scene.audio());
    EXPECT_EQ(output.activeVoices(), 2);
    source.stop();
    output.takeFrom(scene.audio());
    EXPECT_EQ(output.activeVoices(), 1);  // the other source's play of the same clip goes on

    // Stopped within the frame it was played in: it never sounds.
    source.play();
    source.stop();
    output.takeFrom(scene.audio());
    EXPECT_EQ(output.activeVoices(), 1);
}

// A device appearing or going, as SDL reports it.
void pushDeviceEvent(Uint32 type, Uint32 which, bool capture = false) {
    SDL_Event e{};
    e.type = type;
    e.adevice.which = which;
    e.adevice.iscapture = capture ? 1 : 0;
    SDL_PushEvent(&e);
}

// The id of the one device that is playing, 0 when none is.
Uint32 playingDevice() {
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) return id;
    return 0;
}

// SDL's file-writing driver stands for a sound card: its device opens only while the file's
// folder exists, so the test decides when a device is there.
TEST(AudioOutput, OpensADeviceThatAppearsLaterAndLetsGoOfOneThatWent) {
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("audio-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (folder / "out.raw").c_str(), 1);
    AudioOutput output;
    EXPECT_FALSE(output.isOpen());
    const auto clip = constantClip(48000, 96000);
    EXPECT_EQ(output.play(clip, 1.0f, 1.0f), -1);  // silently: no device, no sound, no crash

    pushDeviceEvent(SDL_AUDIODEVICEADDED, 0);  // announced, but it cannot be opened yet
    output.followDevices();
    EXPECT_FALSE(output.isOpen());

    std::filesystem::create_directories(folder);
    pushDeviceEvent(SDL_AUDIODEVICEADDED, 0);
    output.followDevices();
    ASSERT_TRUE(output.isOpen());
    EXPECT_GE(output.play(clip, 1.0f, 1.0f), 0);
    const Uint32 ours = playingDevice();
    ASSERT_NE(ours, 0u);

    pushDeviceEvent(SDL_AUDIODEVICEREMOVED, ours, true);  // a microphone with the same id
    pushDeviceEvent(SDL_AUDIODEVICEREMOVED, ours + 1);    // somebody else's device
    output.followDevices();
    EXPECT_TRUE(output.isOpen());

    pushDeviceEvent(SDL_AUDIODEVICEREMOVED, ours);
    output.followDevices();
    EXPECT_FALSE(output.isOpen());
    EXPECT_EQ(playingDevice(), 0u);  // closed, not left running
    EXPECT_EQ(output.play(clip, 1.0f, 1.0f), -1);

    pushDeviceEvent(SDL_AUDIODEVICEADDED, 0);  // plugged in again
    output.followDevices();
    EXPECT_TRUE(output.isOpen());
    EXPECT_GE(output.play(clip, 1.0f, 1.0f), 0);
    unsetenv("SDL_DISKAUDIOFILE");
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace platform::sdl

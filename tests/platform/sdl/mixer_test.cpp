// The voice mixer (pitch, resampling, master volume, voice reuse) and the audio output that
// carries out what the scene's sound sources play and stop.
#include "platform/sdl/audio/mixer.hpp"

#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
}  // namespace platform::sdl

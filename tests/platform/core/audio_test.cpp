#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/core/scene.hpp"

namespace platform {
namespace {

TEST(Audio, SourcesRecordWhatPlayedWithPitchAndVolume) {
    Log log(nullptr);
    Scene scene(&log);
    auto clip = std::make_shared<SoundClip>(SoundClip{"check", 100, std::vector<float>(50, 0.1f)});
    SoundSource& source = scene.createObject("game").addComponent<SoundSource>();
    source.play();  // no clip: nothing
    EXPECT_TRUE(scene.audio().history().empty());

    source.clip = clip;
    source.pitch = 2.0f;
    source.volume = 0.5f;
    scene.step(0.1);
    source.play();
    ASSERT_EQ(scene.audio().history().size(), 1u);
    const PlayedSound& played = scene.audio().history().back();
    EXPECT_EQ(played.clip->name, "check");
    EXPECT_EQ(played.pitch, 2.0f);
    EXPECT_EQ(played.volume, 0.5f);
    EXPECT_EQ(played.frame, 1u);

    // 0.5 s of samples at pitch 2 sound for 0.25 s.
    EXPECT_TRUE(source.isPlaying());
    scene.step(0.2);
    EXPECT_TRUE(source.isPlaying());
    scene.step(0.1);
    EXPECT_FALSE(source.isPlaying());

    std::vector<PlayedSound> pending;
    scene.audio().takePending(pending);
    EXPECT_EQ(pending.size(), 1u);
    scene.audio().takePending(pending);
    EXPECT_TRUE(pending.empty());
}

TEST(Audio, StoppingASourceReachesTheOutputAndLeavesOtherSourcesSounding) {
    Log log(nullptr);
    Scene scene(&log);
    auto clip = std::make_shared<SoundClip>(SoundClip{"drop", 100, std::vector<float>(100, 0.1f)});
    SceneObject& arm = scene.createObject("arm1");
    SoundSource& first = arm.addComponent<SoundSource>();
    first.clip = clip;
    SoundSource& second =
        *scene.instantiate(arm, Vec3(0), Quat{1, 0, 0, 0}).getComponent<SoundSource>();
    first.play();
    second.play();
    std::vector<PlayedSound> plays;
    std::vector<std::uint64_t> stops;
    scene.audio().takePending(plays);
    ASSERT_EQ(plays.size(), 2u);
    const std::uint64_t firstId = plays[0].source, secondId = plays[1].source;
    EXPECT_NE(firstId, secondId);  // a copy is a source of its own

    // The output is told to silence the first source's sound, and only that one.
    first.stop();
    EXPECT_FALSE(first.isPlaying());
    EXPECT_TRUE(second.isPlaying());
    scene.audio().takeStopped(stops);
    EXPECT_EQ(stops, std::vector<std::uint64_t>{firstId});
    scene.audio().takeStopped(stops);
    EXPECT_TRUE(stops.empty());

    // Played and stopped before the output took it, a sound never starts; played again, it does
    // (the output applies the stops before the plays).
    second.play();
    second.stop();
    second.play();
    scene.audio().takeStopped(stops);
    scene.audio().takePending(plays);
    EXPECT_EQ(stops, std::vector<std::uint64_t>{secondId});
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].source, secondId);
}

TEST(Audio, MasterVolumeIsLimited) {
    Audio audio;
    for (auto [set, expected] :
         {std::pair{0.0f, 0.0f}, {1.0f, 1.0f}, {0.3f, 0.3f}, {4.0f, 1.0f}, {-1.0f, 0.0f}}) {
        audio.setMasterVolume(set);
        EXPECT_EQ(audio.masterVolume(), expected);
    }
}

}  // namespace
}  // namespace platform

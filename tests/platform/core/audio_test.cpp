#include <gtest/gtest.h>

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

#include "platform/core/audio.hpp"

#include <algorithm>

#include "platform/core/scene.hpp"

namespace platform {

namespace {
constexpr std::size_t historyLength = 256;
}

void Audio::setMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

void Audio::play(PlayedSound sound) {
    pending_.push_back(sound);
    if (history_.size() == historyLength) history_.pop_front();
    history_.push_back(std::move(sound));
}

void Audio::takePending(std::vector<PlayedSound>& out) {
    out.clear();
    out.swap(pending_);
}

void SoundSource::play() {
    if (clip == nullptr) return;
    Scene& s = scene();
    s.audio().play({clip, pitch, volume, s.clock().frame()});
    const float speed = pitch > 0.0f ? pitch : 1.0f;
    playingUntil_ = s.clock().time() + double(clip->length() / speed);
}

bool SoundSource::isPlaying() const {
    return scene().clock().time() < playingUntil_;
}

}  // namespace platform

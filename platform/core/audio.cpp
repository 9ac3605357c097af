/*
 * Queues plays and stops until the output collects them, while each source estimates from the
 * scene clock when its clip ends.
 */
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
    // Drops the oldest record first, so the history never exceeds 256.
    if (history_.size() == historyLength) history_.pop_front();
    history_.push_back(std::move(sound));
}

void Audio::takePending(std::vector<PlayedSound>& out) {
    out.clear();
    // Swapping hands over the queue and keeps the caller's old buffer for reuse, so steady use
    // need not allocate.
    out.swap(pending_);
}

void Audio::stop(std::uint64_t source) {
    // A play still queued never starts; the output applies the stop before this frame's plays.
    std::erase_if(pending_, [source](const PlayedSound& p) { return p.source == source; });
    stopped_.push_back(source);
}

void Audio::takeStopped(std::vector<std::uint64_t>& out) {
    out.clear();
    out.swap(stopped_);
}

void SoundSource::onCreate() {
    id_ = scene().audio().newSourceId();
}

void SoundSource::play() {
    if (clip == nullptr) return;
    Scene& s = scene();
    s.audio().play({clip, pitch, volume, s.clock().frame(), id_});
    const float speed = pitch > 0.0f ? pitch : 1.0f;
    // A 3 s clip at pitch 1.5 ends after 2 s; a pitch of zero or less is timed as 1.
    playingUntil_ = s.clock().time() + double(clip->length() / speed);
}

void SoundSource::stop() {
    scene().audio().stop(id_);
    playingUntil_ = -1.0;
}

bool SoundSource::isPlaying() const {
    return scene().clock().time() < playingUntil_;
}

}  // namespace platform

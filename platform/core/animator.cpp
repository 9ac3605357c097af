/*
 * Poses named nodes from keyframed rotations, blending two states while a fade runs. Adding a
 * state only stores it and invalidates the bindings; the next evaluate resolves node names to
 * transforms and builds the table that sample uses to get from a state and a binding to a track.
 * Starting or fading to a state changes only indices and clocks, so nodes move at the next
 * evaluate. A fade is running exactly while fadeLength_ is above zero, and previous_ is then a
 * valid state index.
 */
#include "platform/core/animator.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/scene.hpp"

namespace platform {

int Animator::findState(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return int(i);
    return -1;
}

void Animator::addState(AnimationState state) {
    for (const AnimationTrack& track : state.tracks)
        if (std::find(nodeNames_.begin(), nodeNames_.end(), track.node) == nodeNames_.end())
            nodeNames_.push_back(track.node);
    const int existing = findState(state.name);
    if (existing >= 0)
        states_[std::size_t(existing)] = std::move(state);
    else
        states_.push_back(std::move(state));
    if (current_ < 0) current_ = 0;
    // The track table no longer matches the states, so evaluate must bind again before sampling.
    bound_ = false;
}

void Animator::bind() {
    // Copies made by instantiate hold the original's bindings; binding again finds their own nodes.
    bindings_.clear();
    for (const std::string& name : nodeNames_) {
        SceneObject* node = object().findDescendant(name);
        // The animator's own object serves as a fallback when no descendant is found.
        if (node == nullptr && object().name() == name) node = &object();
        if (node == nullptr) scene().log().write("Animator: no node named \"" + name + "\"");
        // A missing node still gets an entry, because binding indices must line up with
        // nodeNames_; evaluate skips the null.
        bindings_.push_back(
            {node != nullptr ? &node->transform() : nullptr,
             node != nullptr ? node->transform().localRotation() : Quat(1, 0, 0, 0)});
    }
    trackOfBinding_.assign(states_.size(), std::vector<int>(nodeNames_.size(), -1));
    for (std::size_t s = 0; s < states_.size(); ++s)
        for (std::size_t t = 0; t < states_[s].tracks.size(); ++t) {
            const auto it =
                std::find(nodeNames_.begin(), nodeNames_.end(), states_[s].tracks[t].node);
            // The search cannot fail: addState put each track's node into nodeNames_, which never
            // shrinks. If two tracks name one node, the later one wins.
            trackOfBinding_[s][std::size_t(it - nodeNames_.begin())] = int(t);
        }
    bound_ = true;
}

std::optional<Motion> Animator::motionOf(const Transform& node) const {
    if (!bound_ || current_ < 0) return std::nullopt;
    for (std::size_t b = 0; b < bindings_.size(); ++b) {
        if (bindings_[b].node != &node) continue;
        // Two states are mixed during a fade, so neither one's motion is used.
        if (inTransition()) return Motion::Full;
        if (trackOfBinding_[std::size_t(current_)][b] < 0) return std::nullopt;
        return states_[std::size_t(current_)].motion;
    }
    return std::nullopt;
}

int Animator::stateToPlay(std::string_view name) const {
    const int index = findState(name);
    if (index < 0) scene().log().write("Animator: no state named \"" + std::string(name) + "\"");
    return index;
}

void Animator::play(std::string_view state) {
    const int index = stateToPlay(state);
    if (index < 0) return;
    current_ = index;
    time_ = 0.0f;
    previous_ = -1;
    fadeLength_ = 0.0f;
}

void Animator::crossFade(std::string_view state, float fraction) {
    const int index = stateToPlay(state);
    if (index < 0) return;
    const float length = states_[std::size_t(index)].length * fraction;
    // A state of 2 s with fraction 0.25 fades over 0.5 s. A zero or negative result starts the
    // state at once, since a fade length of 0 means no fade.
    if (length <= 0.0f || current_ < 0) return play(state);
    previous_ = current_;
    previousTime_ = time_;
    current_ = index;
    time_ = 0.0f;
    fadeLength_ = length;
    fadeElapsed_ = 0.0f;
}

std::string_view Animator::currentState() const {
    return current_ >= 0 ? std::string_view(states_[std::size_t(current_)].name)
                         : std::string_view();
}

Quat Animator::sample(int state, float time, std::size_t binding) const {
    const int track = trackOfBinding_[std::size_t(state)][binding];
    if (track < 0) return bindings_[binding].rest;
    const AnimationState& s = states_[std::size_t(state)];
    const std::vector<RotationKey>& keys = s.tracks[std::size_t(track)].keys;
    if (keys.empty()) return bindings_[binding].rest;
    // With length 2, time 5 becomes 1 when looping and 2 when not. A length of 0 skips this,
    // avoiding fmod by zero.
    if (s.length > 0.0f) time = s.loop ? std::fmod(time, s.length) : std::min(time, s.length);
    if (time <= keys.front().time) return keys.front().rotation;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // Stops at the first key not before the time, which relies on keys being in time order.
        if (time > keys[i].time) continue;
        const float span = keys[i].time - keys[i - 1].time;
        // Between keys at 1 s and 3 s, time 1.5 gives t = 0.25.
        const float t = span > 0.0f ? (time - keys[i - 1].time) / span : 1.0f;
        return nlerp(keys[i - 1].rotation, keys[i].rotation, t);
    }
    return keys.back().rotation;
}

void Animator::evaluate(float seconds) {
    if (current_ < 0) return;
    if (!bound_) bind();
    time_ += seconds;
    float weight = 1.0f;
    if (fadeLength_ > 0.0f) {
        // The outgoing state keeps playing while it fades out.
        previousTime_ += seconds;
        fadeElapsed_ += seconds;
        // 0.2 s into a 0.5 s fade, the new pose weighs 0.4.
        weight = std::min(fadeElapsed_ / fadeLength_, 1.0f);
    }
    for (std::size_t b = 0; b < bindings_.size(); ++b) {
        if (bindings_[b].node == nullptr) continue;
        Quat pose = sample(current_, time_, b);
        if (weight < 1.0f) pose = nlerp(sample(previous_, previousTime_, b), pose, weight);
        bindings_[b].node->setLocalRotation(pose);
    }
    // Cleared only after the loop, which samples previous_ while the weight is below 1.
    if (weight >= 1.0f) {
        fadeLength_ = 0.0f;
        previous_ = -1;
    }
}

}  // namespace platform

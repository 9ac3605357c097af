// The animation state machine: named states with keyframed local rotations of named child nodes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/motion.hpp"

namespace platform {

// A local rotation at a time of a state.
struct RotationKey {
    float time = 0.0f;  // seconds from the state's start
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// The keys of one node, in time order; the node is found by name below the animator's object.
struct AnimationTrack {
    std::string node;
    std::vector<RotationKey> keys;
};

// A state of the machine.
struct AnimationState {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = true;     // repeats; otherwise holds its last pose
    std::vector<AnimationTrack> tracks;
    Motion motion = Motion::Full;  // what the state's poses ask of the screen
};

// Plays one state at a time, or cross-fades between two. The scene evaluates it each frame
// after the work queue and before onAfterUpdate, so after-update code can override the pose.
// Nodes that a state does not animate keep the rotation they had when the animator first posed
// them.
// Nodes are looked up by name at the first evaluation after states are added; they must outlive
// the animator or the next addState.
class Animator : public ComponentOf<Animator> {
  public:
    // Adds a state (replaces one of the same name). The first one added plays at the start.
    void addState(AnimationState state);
    // Jumps to the state at its start; unknown names are logged and ignored.
    void play(std::string_view state);
    // Fades from the current pose to the state over `fraction` times the state's length.
    void crossFade(std::string_view state, float fraction);
    // Name of the state playing (the target during a fade); empty when none.
    std::string_view currentState() const;
    // Seconds into the current state.
    float stateTime() const { return time_; }
    // Whether a cross-fade is running.
    bool inTransition() const { return fadeLength_ > 0.0f; }
    // The motion of the state playing when it animates `node` (Full during a fade), or
    // nothing when `node` is not animated now.
    std::optional<Motion> motionOf(const Transform& node) const;

    // Advances by `seconds` and writes the pose into the nodes (the scene's frame loop).
    void evaluate(float seconds);

  protected:
    void onCreate() override { bound_ = false; }

  private:
    struct Binding {
        Transform* node;
        Quat rest;
    };
    int findState(std::string_view name) const;
    // findState for play and crossFade, which log a name they do not know.
    int stateToPlay(std::string_view name) const;
    void bind();
    Quat sample(int state, float time, std::size_t binding) const;

    std::vector<AnimationState> states_;
    std::vector<std::string> nodeNames_;
    std::vector<Binding> bindings_;                 // one per node name
    std::vector<std::vector<int>> trackOfBinding_;  // per state: track index per binding, or -1
    bool bound_ = false;
    int current_ = -1;
    float time_ = 0.0f;
    int previous_ = -1;
    float previousTime_ = 0.0f;
    float fadeLength_ = 0.0f;
    float fadeElapsed_ = 0.0f;
};

}  // namespace platform

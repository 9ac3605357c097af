// Whether anything on screen changed since the last frame drawn: a real-time loop draws only
// then, so an idle scene costs next to nothing.
//
//   platform::ChangeWatch watch;
//   scene.step(dt);
//   if (watch.look(scene, scene.clock().time()) != platform::SceneChange::None) {
//       renderer.draw(...);
//       watch.markDrawn();
//   }
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/animator.hpp"

namespace platform {

class Scene;
class MeshRenderer;

// What changed since the frame last marked drawn.
enum class SceneChange {
    None,     // nothing the renderer shows
    Ambient,  // only what ambient animation states move (see Motion)
    Visible,  // anything else: a pose, an active flag, a material, the lights, the camera, the UI
};

// Compares what the renderer reads (mesh renderers with their world poses and materials, the
// camera, the lights, the environment, the laid-out interface and the caret) with the same at
// the last frame drawn. Whatever moved it (a component, a routine, a tween, an animator, input)
// shows up as a change, and nothing else does, except what subtle animation states move, which
// is not watched. Allocates nothing once its buffers have grown.
class ChangeWatch {
  public:
    // Records the scene as it would be drawn now (`seconds`: the caret's clock, as the renderer
    // gets it) and says how it differs from the last frame marked drawn. Lays out the UI.
    SceneChange look(Scene& scene, double seconds);
    // The state of the last look() is now on screen.
    void markDrawn();

  private:
    Motion motionOf(const MeshRenderer& renderer) const;

    std::vector<std::uint32_t> now_, drawn_;                // everything but the ambient part
    std::vector<std::uint32_t> ambientNow_, ambientDrawn_;  // what ambient states move
    std::vector<const Animator*> animators_;                // the active ones, at the last look
};

}  // namespace platform

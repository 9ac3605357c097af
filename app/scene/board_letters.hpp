// The files' letters and the ranks' digits on the board's frame.
#pragma once

#include "platform/core/component.hpp"
#include "platform/core/scene.hpp"

namespace varnel::app {

// Shows the one child of its object that reads upright from where the main camera looks: child
// k holds the letters turned by k quarter turns, so the letters follow the camera as it turns to
// the side to move. One mesh is drawn at a time, in one draw call.
class FaceTheCamera : public platform::ComponentOf<FaceTheCamera> {
  protected:
    void onStart() override { follow(); }
    // After the frame's updates, so that a camera turned this frame is followed in it.
    void onAfterUpdate() override { follow(); }

  private:
    void follow();
};

// Lays a to h along the frame's two strips across the files and 1 to 8 along the two beside the
// ranks, each letter by its file or rank, under an object "BoardLetters" that turns them.
platform::SceneObject& buildBoardLetters(platform::Scene& scene, platform::SceneObject* parent);

}  // namespace varnel::app

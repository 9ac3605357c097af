// Frames the table for the screen's shape: on a wide screen the camera stands back far enough
// to keep the drop-off points beside the board in view; on a tall one it rises and leans over
// the board so that the board and the arms' working area fill the width, and the table in front
// of the board does not take a third of the picture. Shapes between the two blend the poses.
#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace platform {
class Camera;
}

namespace varnel::app {

// Where the camera looks from and at (in its parent's frame), and how much it shows across.
struct CameraPose {
    platform::Vec3 eye;
    platform::Vec3 target;
    float minimumWidthFieldOfView;  // degrees
};

// Places the camera on its object for the screen's aspect (width / height) whenever it changes.
class CameraFraming : public platform::ComponentOf<CameraFraming> {
  public:
    CameraPose wide;  // used at wideAspect and wider
    CameraPose tall;  // used at tallAspect and narrower
    float wideAspect = 1.5f;
    float tallAspect = 0.75f;
    platform::Camera* camera = nullptr;

    // Puts the camera in the pose for `aspect`.
    void frame(float aspect);

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    float framedAspect_ = 0;
};

}  // namespace varnel::app

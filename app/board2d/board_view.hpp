// Fits the flat board to the window: a wide window shows the board in the middle with its
// buttons in a column on the left; a tall (phone) one shows it at the top, widened to take in
// the captured pieces, with the buttons in a row below.
#pragma once

#include <vector>

#include "platform/core/component.hpp"

namespace platform {
class Camera;
class UiRect;
}  // namespace platform

namespace varnel::app::board2d {

class BoardView : public platform::ComponentOf<BoardView> {
  public:
    platform::Camera* camera = nullptr;
    // The button panel and its controls, laid out in a column or a row.
    platform::UiRect* panel = nullptr;
    std::vector<platform::UiRect*> controls;
    platform::UiRect* bar = nullptr;  // the computer's progress: above the column or the row

    // Fits the camera and the panel to the window now (also done every frame).
    void fit();
    // Where the board's middle is on a canvas of that scale, from the window's middle.
    platform::Vec2 boardMiddleOnCanvas(float canvasScale) const;

  protected:
    void onStart() override { fit(); }
    void onUpdate() override { fit(); }
};

// Keeps a panel (the game-over panel) over the middle of the board rather than of the window,
// which differ in a tall window.
class OverBoard : public platform::ComponentOf<OverBoard> {
  public:
    platform::UiRect* panel = nullptr;  // on this object's canvas

    void fit();

  protected:
    void onStart() override { fit(); }
    void onUpdate() override { fit(); }
};

}  // namespace varnel::app::board2d

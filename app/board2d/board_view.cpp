#include "app/board2d/board_view.hpp"

#include <algorithm>

#include "platform/core/camera.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/ui.hpp"

namespace varnel::app::board2d {
namespace {

constexpr float kBoardHalf = 2.55f;      // half the framed board's height, with a margin
constexpr float kWideAspect = 1.45f;     // from here on the captured pieces fit beside it
constexpr float kTallHalfWidth = 2.98f;  // board and captured columns, half their width
constexpr float kTallCentreX = 0.53f;    // their middle
constexpr float kTallLift = 0.7f;        // the board's centre above the window's, tall
constexpr float kBoardBottom = -2.4f;    // the border's lower edge
constexpr float kPanelGap = 44.0f;       // pixels from the board down to the buttons' middle
constexpr float kControlStep = 64.0f;    // canvas units between two controls in a column
constexpr float kRowStep = 150.0f;       // the same in a row

}  // namespace

void BoardView::fit() {
    const platform::Vec2 screen = scene().screenSize();
    const float aspect = screen.x / std::max(screen.y, 1.0f);
    const bool wide = aspect >= kWideAspect;
    if (camera != nullptr) {
        float size = kBoardHalf, x = 0.0f, y = 0.0f;
        if (!wide) {
            // Wide enough for the captured pieces, a little above the middle.
            size = std::max(kBoardHalf + 0.8f, kTallHalfWidth / aspect);
            x = kTallCentreX;
            y = -kTallLift;
        }
        camera->orthographicSize = size;
        camera->transform().setPosition({x, y, -10.0f});
    }
    if (panel == nullptr) return;
    panel->anchorMin = panel->anchorMax =
        wide ? platform::Vec2{0.0f, 0.5f} : platform::Vec2{0.5f, 0.5f};
    panel->anchoredPosition = {120.0f, 0.0f};
    if (!wide && camera != nullptr) {
        // The buttons right below the board: its lower edge in pixels below the middle, in
        // canvas units.
        const float pixelsPerUnit = screen.y / (2.0f * camera->orthographicSize);
        const float below = (camera->transform().position().y - kBoardBottom) * pixelsPerUnit;
        const platform::SceneObject* parent = panel->object().parent();
        const auto* canvas = parent != nullptr ? parent->getComponent<platform::Canvas>() : nullptr;
        const float scale = canvas != nullptr ? canvas->scaleFactor(screen) : 1.0f;
        panel->anchoredPosition = {0.0f, -(below + kPanelGap) / scale - kControlStep};
    }
    const float count = static_cast<float>(controls.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const float offset = static_cast<float>(i) - (count - 1.0f) * 0.5f;
        // A column reads from the top; a row from the left, with the bar above it.
        controls[i]->anchoredPosition = wide ? platform::Vec2{0.0f, -offset * kControlStep}
                                             : platform::Vec2{offset * kRowStep, 0.0f};
    }
    if (bar != nullptr) {
        bar->anchoredPosition = wide ? platform::Vec2{0.0f, (count + 1.0f) * 0.5f * kControlStep}
                                     : platform::Vec2{0.0f, kControlStep};
    }
}

platform::Vec2 BoardView::boardMiddleOnCanvas(float canvasScale) const {
    if (camera == nullptr) return {0.0f, 0.0f};
    const platform::Vec2 screen = scene().screenSize();
    const float pixelsPerUnit = screen.y / (2.0f * camera->orthographicSize);
    const platform::Vec3 eye = camera->transform().position();
    // The board's middle is the world's origin; the camera looks at its own position.
    return platform::Vec2{-eye.x, -eye.y} * (pixelsPerUnit / canvasScale);
}

void OverBoard::fit() {
    const auto* view = scene().findObjectOfType<BoardView>();
    const auto* canvas = object().getComponent<platform::Canvas>();
    if (panel == nullptr || view == nullptr || canvas == nullptr) return;
    panel->anchoredPosition = view->boardMiddleOnCanvas(canvas->scaleFactor(scene().screenSize()));
}

}  // namespace varnel::app::board2d

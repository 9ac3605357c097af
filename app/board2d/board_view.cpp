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
constexpr float kTallTop = 2.62f;        // the top of the view in a tall window
constexpr float kControlStep = 64.0f;    // canvas units between two controls

}  // namespace

void BoardView::fit() {
    const platform::Vec2 screen = scene().screenSize();
    const float aspect = screen.x / std::max(screen.y, 1.0f);
    const bool wide = aspect >= kWideAspect;
    if (camera != nullptr) {
        float size = kBoardHalf, x = 0.0f, y = 0.0f;
        if (!wide) {
            // The board at the top, the rest of the height below it for the buttons.
            size = std::max(kBoardHalf + 0.55f, kTallHalfWidth / aspect);
            x = kTallCentreX;
            y = kTallTop - size;
        }
        camera->orthographicSize = size;
        camera->transform().setPosition({x, y, -10.0f});
    }
    if (panel == nullptr) return;
    panel->anchorMin = panel->anchorMax =
        wide ? platform::Vec2{0.0f, 0.5f} : platform::Vec2{0.5f, 0.0f};
    panel->anchoredPosition = wide ? platform::Vec2{120.0f, 0.0f} : platform::Vec2{0.0f, 110.0f};
    const float count = static_cast<float>(controls.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const float offset = (static_cast<float>(i) - (count - 1.0f) * 0.5f);
        // A column reads from the top; a row from the left, the bar above it.
        controls[i]->anchoredPosition = wide ? platform::Vec2{0.0f, -offset * kControlStep}
                                             : platform::Vec2{offset * 150.0f, 0.0f};
    }
    if (bar != nullptr) {
        bar->anchoredPosition = wide ? platform::Vec2{0.0f, (count + 1.0f) * 0.5f * kControlStep}
                                     : platform::Vec2{0.0f, kControlStep};
    }
}

}  // namespace varnel::app::board2d

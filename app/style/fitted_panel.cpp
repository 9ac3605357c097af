#include "app/style/fitted_panel.hpp"

#include <algorithm>
#include <limits>

#include "platform/core/scene_object.hpp"

namespace varnel::app::style {

void FittedPanel::fit() {
    auto* rect = object().getComponent<platform::UiRect>();
    auto* image = object().getComponent<platform::Image>();
    if (rect == nullptr || image == nullptr) return;
    // The shown children's extent above and below the pivot's point. A child scaled to nothing
    // (a keypad folded away) takes no room; one stretched along the panel's height follows it.
    float top = -std::numeric_limits<float>::infinity(), bottom = -top;
    for (platform::SceneObject* child : object().children()) {
        auto* r = child->getComponent<platform::UiRect>();
        if (!child->activeSelf() || r == nullptr || r->anchorMin.y != r->anchorMax.y ||
            child->transform().localScale().y == 0.0f)
            continue;
        const float height = r->sizeDelta.y;
        top = std::max(top, r->anchoredPosition.y + (1.0f - r->pivot.y) * height);
        bottom = std::min(bottom, r->anchoredPosition.y - r->pivot.y * height);
    }
    if (top < bottom) return;
    const platform::Vec2 size{rect->sizeDelta.x, top - bottom + 2.0f * margin};
    const float pivot = (margin - bottom) / size.y;
    if (size == rect->sizeDelta && pivot == rect->pivot.y) return;
    rect->sizeDelta = size;
    rect->pivot.y = pivot;
    for (platform::SceneObject* child : object().children()) {
        auto* r = child->getComponent<platform::UiRect>();
        if (r != nullptr && r->anchorMin.y == r->anchorMax.y)
            r->anchorMin.y = r->anchorMax.y = rect->pivot.y;
    }
    image->sprite = surface(size, look);
}

}  // namespace varnel::app::style

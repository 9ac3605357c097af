// Resolving anchored rectangles against the screen, and the draw list of the user interface.
#include <cmath>

#include "platform/core/scene.hpp"
#include "platform/core/ui.hpp"

namespace platform {

float Canvas::scaleFactor(Vec2 screen) const {
    if (referenceSize.x <= 0.0f || referenceSize.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
        return 1.0f;
    // Blending in log space keeps the scale halfway between width and height fits multiplicative.
    const float w = std::log2(screen.x / referenceSize.x);
    const float h = std::log2(screen.y / referenceSize.y);
    return std::exp2(w + (h - w) * glm::clamp(matchWidthOrHeight, 0.0f, 1.0f));
}

// `min`/`max`: the parent's rectangle in its own (unscaled) canvas units, y up. `mapScale` and
// `mapOffset` take those units to canvas units on screen, carrying the local scales of the parents.
void Scene::layoutNode(SceneObject& node, Vec2 min, Vec2 max, Vec2 mapScale, Vec2 mapOffset,
                       float pixels) {
    if (!node.activeInHierarchy()) return;
    if (UiRect* r = node.getComponent<UiRect>()) {
        const Vec2 size = max - min;
        const Vec2 anchorLo = min + r->anchorMin * size;
        const Vec2 anchorHi = min + r->anchorMax * size;
        const Vec2 own = anchorHi - anchorLo + r->sizeDelta;
        const Vec2 pivotAt = anchorLo + (anchorHi - anchorLo) * r->pivot + r->anchoredPosition;
        min = pivotAt - own * r->pivot;
        max = min + own;
        // The object's scale acts about its pivot.
        const Vec2 s(node.transform().localScale());
        mapOffset = mapOffset + mapScale * (pivotAt - pivotAt * s);
        mapScale = mapScale * s;
        const Vec2 lo = mapOffset + mapScale * min;
        const Vec2 hi = mapOffset + mapScale * max;
        const Vec2 a = glm::min(lo, hi) * pixels;
        const Vec2 b = glm::max(lo, hi) * pixels;
        r->screenRect_ = Rect{a.x, screenSize_.y - b.y, b.x - a.x, b.y - a.y};
        // Scaled to nothing (a hidden keypad), it and everything in it show nothing: its texts
        // would otherwise still be drawn at their font size.
        const bool collapsed = mapScale.x == 0.0f || mapScale.y == 0.0f;
        for (const auto& c :
             collapsed ? std::span<const std::unique_ptr<Component>>() : node.components())
            if (auto* g = dynamic_cast<UiGraphic*>(c.get()); g != nullptr && g->enabled())
                ui_.items.push_back({g, r->screenRect_});
    }
    for (std::size_t i = 0; i < node.children().size(); ++i)
        layoutNode(*node.children()[i], min, max, mapScale, mapOffset, pixels);
}

const UiLayout& Scene::layoutUi() {
    ui_.items.clear();
    // Sort canvases by order in place (insertion sort: few canvases, no allocation, stable).
    for (std::size_t i = 1; i < canvases_.size(); ++i)
        for (std::size_t j = i; j > 0 && canvases_[j - 1]->sortOrder > canvases_[j]->sortOrder; --j)
            std::swap(canvases_[j - 1], canvases_[j]);
    for (Canvas* canvas : canvases_) {
        if (!canvas->isActiveAndEnabled()) continue;
        const float pixels = canvas->scaleFactor(screenSize_);
        SceneObject& root = canvas->object();
        const Vec2 extent = screenSize_ / pixels;
        for (std::size_t i = 0; i < root.children().size(); ++i)
            layoutNode(*root.children()[i], Vec2(0.0f), extent, Vec2(1.0f), Vec2(0.0f), pixels);
    }
    return ui_;
}

}  // namespace platform

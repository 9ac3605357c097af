// The resolved user interface: every visible graphic with its rectangle on screen, in draw order.
#pragma once

#include <vector>

#include "platform/core/math.hpp"

namespace platform {

class UiGraphic;

// A rectangle on screen in pixels, origin at the top left, y down.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    // Whether the point lies inside (edges included).
    bool contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    // The centre point.
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// One graphic to draw.
struct UiItem {
    UiGraphic* graphic;
    Rect rect;
};

// The graphics of every active canvas, back to front (canvases by sort order, then the tree
// depth first: a parent before its children, siblings in order).
struct UiLayout {
    std::vector<UiItem> items;
};

}  // namespace platform

// Which parts of the window the interface changed between two frames: the interface is drawn
// as a list of quads, back to front, and only where that list differs is the window's picture
// drawn again. Plain arithmetic, no GL.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/ui_layout.hpp"
#include "platform/sdl/gl/damage.hpp"

namespace platform::sdl {

// One quad of the interface as drawn.
struct UiQuad {
    Rect rect;  // in pixels, rows from the top
    Color color;
    unsigned texture = 0;
    std::uint64_t textureSerial = 0;  // tells a texture from an earlier one of the same name
    int fillMethod = 0;
    float fill = 1;
    friend bool operator==(const UiQuad&, const UiQuad&) = default;
};

// The window's pixels a rectangle of the interface (rows from the top) can touch, in a window of
// the given height, in GL's rows from the bottom.
PixelRect windowPixels(const Rect& rect, int windowHeight);

// Adds to `out` the pixels where the quads `after` are drawn differently from `before`. The lists
// are matched from both ends, so that a quad put in or taken out (a caret blinking) marks only
// itself, and whatever lies between the first and the last difference is marked.
void addUiChanges(std::span<const UiQuad> before, std::span<const UiQuad> after, int windowHeight,
                  std::vector<PixelRect>& out);

}  // namespace platform::sdl

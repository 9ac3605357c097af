#include "platform/sdl/gl/ui_damage.hpp"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

PixelRect windowPixels(const Rect& rect, int windowHeight) {
    // A pixel is covered when its centre is; one more on each side for the rasteriser's
    // rounding and the texture's filtering at the edge.
    const auto below = [](float v) { return static_cast<int>(std::floor(v)) - 1; };
    const auto above = [](float v) { return static_cast<int>(std::ceil(v)) + 1; };
    return {below(rect.x), windowHeight - above(rect.y + rect.height), above(rect.x + rect.width),
            windowHeight - below(rect.y)};
}

void addUiChanges(std::span<const UiQuad> before, std::span<const UiQuad> after, int windowHeight,
                  std::vector<PixelRect>& out) {
    std::size_t front = 0;
    while (front < before.size() && front < after.size() && before[front] == after[front]) ++front;
    std::size_t back = 0;
    while (back < before.size() - front && back < after.size() - front &&
           before[before.size() - 1 - back] == after[after.size() - 1 - back])
        ++back;
    for (const auto list : {before, after}) {
        for (std::size_t i = front; i + back < list.size(); ++i) {
            const PixelRect r = windowPixels(list[i].rect, windowHeight);
            if (!r.empty()) out.push_back(r);
        }
    }
}

}  // namespace platform::sdl

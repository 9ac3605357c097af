// Drawing text into pictures: lines cut into runs, each run shaped by its own font with its
// script and direction, the runs placed side by side on a common baseline.
#pragma once

#include <string_view>

#include "platform/core/math.hpp"
#include "platform/sdl/gl/picture.hpp"
#include "platform/sdl/text/font_set.hpp"

namespace platform::sdl {

// Horizontal placement of the lines of a multi-line text inside its picture.
enum class LineAlign { Left, Center, Right };

// Renders text into images. Holds a reference to the font set; main thread only.
class TextRasterizer {
  public:
    explicit TextRasterizer(FontSet& fonts) : fonts_(fonts) {}

    // `text` in UTF-8, lines separated by '\n', drawn in `ink` (its alpha is left to the
    // renderer) with the coverage in alpha; emoji keep their own colours. An empty text gives
    // an empty image.
    Picture render(std::string_view text, int pixelSize, LineAlign align = LineAlign::Left,
                   Color ink = {1, 1, 1, 1});

  private:
    Picture renderLine(std::u32string_view line, int pixelSize, Color ink);
    FontSet& fonts_;
};

}  // namespace platform::sdl

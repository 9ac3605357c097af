/*
 * Turns a character into one paint layer: it picks a set of centre lines in a small glyph box,
 * moves them to their place in the picture, widens each into a stroke and unites the strokes into
 * a single shape. Size, thickness and colour come from the caller, and nothing is kept between
 * calls.
 */
#include "app/scene/board_glyphs.hpp"

#include <utility>

namespace varnel::app {
namespace {

using paint::Shape;
using platform::Vec2;

// Stroke glyphs for the files and ranks, in a box 0.6 wide and 1 high (baseline at 0).
std::vector<std::vector<Vec2>> glyphStrokes(char c) {
    using paint::arc;
    // Arcs run in degrees from the first angle to the second with y up, so 180 to 0 goes clockwise
    // over the top.
    switch (c) {
        case 'a':
            return {arc({0.28f, 0.28f}, 0.26f, 0, 360), {{0.54f, 0.0f}, {0.54f, 0.56f}}};
        case 'b':
            return {arc({0.3f, 0.28f}, 0.26f, 0, 360), {{0.04f, 0.0f}, {0.04f, 1.0f}}};
        case 'c':
            return {arc({0.3f, 0.28f}, 0.27f, 40, 320)};
        case 'd':
            return {arc({0.28f, 0.28f}, 0.26f, 0, 360), {{0.54f, 0.0f}, {0.54f, 1.0f}}};
        case 'e':
            return {{{0.03f, 0.28f}, {0.57f, 0.28f}}, arc({0.3f, 0.28f}, 0.27f, 0, 320)};
        case 'f':
            return {{{0.22f, 0.0f}, {0.22f, 0.8f}},
                    arc({0.42f, 0.8f}, 0.2f, 180, 45),
                    {{0.04f, 0.56f}, {0.44f, 0.56f}}};
        case 'g':
            return {arc({0.28f, 0.34f}, 0.24f, 0, 360),
                    {{0.52f, 0.58f}, {0.52f, -0.1f}},
                    arc({0.28f, -0.1f}, 0.24f, 0, -160)};
        case 'h': {
            std::vector<Vec2> arch = arc({0.28f, 0.32f}, 0.24f, 180, 0);
            arch.push_back({0.52f, 0.0f});
            return {{{0.04f, 0.0f}, {0.04f, 1.0f}}, arch};
        }
        case '1':
            return {{{0.14f, 0.78f}, {0.34f, 1.0f}, {0.34f, 0.0f}}, {{0.12f, 0.0f}, {0.56f, 0.0f}}};
        case '2': {
            std::vector<Vec2> top = arc({0.3f, 0.72f}, 0.26f, 160, -30);
            top.push_back({0.04f, 0.0f});
            top.push_back({0.58f, 0.0f});
            return {top};
        }
        case '3':
            return {arc({0.3f, 0.75f}, 0.24f, 150, -90), arc({0.3f, 0.27f}, 0.28f, 90, -150)};
        case '4':
            return {{{0.44f, 0.0f}, {0.44f, 1.0f}, {0.02f, 0.3f}, {0.6f, 0.3f}}};
        case '5': {
            std::vector<Vec2> top{{0.54f, 1.0f}, {0.1f, 1.0f}, {0.06f, 0.56f}};
            // The bowl starts near (0.11, 0.55), close to the last point of top, so the joined
            // lists read as one line.
            const std::vector<Vec2> bowl = arc({0.3f, 0.32f}, 0.3f, 130, -150);
            top.insert(top.end(), bowl.begin(), bowl.end());
            return {top};
        }
        case '6':
            return {arc({0.3f, 0.3f}, 0.28f, 0, 360), {{0.04f, 0.34f}, {0.42f, 1.0f}}};
        case '7':
            return {{{0.02f, 1.0f}, {0.58f, 1.0f}, {0.2f, 0.0f}}};
        case '8':
            return {arc({0.3f, 0.77f}, 0.22f, 0, 360), arc({0.3f, 0.28f}, 0.28f, 0, 360)};
        default:
            // With no strokes, unite() reports a huge distance everywhere, so any other character
            // paints nothing.
            return {};
    }
}

}  // namespace

paint::Layer boardLabel(char c, Vec2 centre, float height, platform::Color colour, float weight) {
    std::vector<Shape> strokes;
    for (std::vector<Vec2> line : glyphStrokes(c)) {
        // Digits sort below 'a' and take the 0.5 middle. At height 0.3 the top of '1', (0.34,
        // 1.0), lands (0.012, 0.15) from centre.
        for (Vec2& p : line) p = centre + (p - Vec2(0.3f, c >= 'a' ? 0.3f : 0.5f)) * height;
        strokes.push_back(paint::stroke(std::move(line), weight * height));
    }
    paint::Layer layer{paint::unite(std::move(strokes)), colour};
    // The painter skips points outside the bounds. Ascenders reach 0.7 of height above centre and
    // the tail of 'g' 0.64 below, which leaves room for the stroke's own width.
    layer.boundsMin = centre - Vec2(height);
    layer.boundsMax = centre + Vec2(height);
    return layer;
}

}  // namespace varnel::app

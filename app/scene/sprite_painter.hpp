// Painting sprites in code from signed distance fields: shapes are functions giving the
// distance to their outline (negative inside), combined by union and cut, then rasterised
// with a smooth edge of one pixel, so they stay crisp when scaled down with mipmaps.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/sprite.hpp"

namespace varnel::app::paint {

using platform::Vec2;
// A shape: the signed distance from a point to its outline, in the picture's units.
using Shape = std::function<float(Vec2)>;

Shape circle(Vec2 centre, float radius);
Shape ellipse(Vec2 centre, Vec2 radii);
Shape box(Vec2 centre, Vec2 halfSize, float cornerRadius = 0.0f);
Shape polygon(std::vector<Vec2> points);
// A line of round-ended segments through the points, `width` wide.
Shape stroke(std::vector<Vec2> points, float width);
// Points on an arc about `centre` from angle `from` to `to` (degrees, counter-clockwise from +x).
std::vector<Vec2> arc(Vec2 centre, float radius, float from, float to);
Shape unite(std::vector<Shape> shapes);
Shape cut(Shape shape, Shape hole);

// One layer of a picture: a shape filled with a colour, optionally with an outline.
struct Layer {
    Shape shape;
    platform::Color fill;
    platform::Color outline{0, 0, 0, 0};
    float outlineWidth = 0.0f;  // in picture units, centred on the shape's edge
    float softness = 0.0f;      // an edge blurred over this width (shadows), in picture units
    Vec2 boundsMin{-1e9f}, boundsMax{1e9f};  // where the shape can be; skipped elsewhere
};

// Paints the layers in order (later ones on top) into a picture of `pixels` square pixels that
// shows the picture units from (-1, -1) at the bottom left to (1, 1) at the top right.
std::shared_ptr<platform::Sprite> paint(const std::string& name, int pixels,
                                        std::span<const Layer> layers);
// The same on `width` x `height` pixels whose picture units are pixels: (0, 0) is the top left
// corner, y grows downwards.
std::shared_ptr<platform::Sprite> paintPixels(const std::string& name, int width, int height,
                                              std::span<const Layer> layers);

}  // namespace varnel::app::paint

#include "app/scene/sprite_painter.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>

#include "app/scene/sprite_cache.hpp"

namespace varnel::app::paint {
namespace {

// Projects p onto the line and clamps to the ends. The tiny floor on the divisor makes a segment
// of zero length act as a point instead of dividing by zero.
float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float t =
        std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-12f), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

// Colours are not premultiplied by alpha, hence the division by the combined alpha; the early
// return keeps two transparent colours from dividing by zero.
platform::Color over(platform::Color top, platform::Color bottom) {
    const float a = top.a + bottom.a * (1.0f - top.a);
    if (a <= 0.0f) return {0, 0, 0, 0};
    auto mix = [&](float t, float b) { return (t * top.a + b * bottom.a * (1.0f - top.a)) / a; };
    return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), a};
}

}  // namespace

Shape circle(Vec2 centre, float radius) {
    return [=](Vec2 p) { return glm::length(p - centre) - radius; };
}

Shape ellipse(Vec2 centre, Vec2 radii) {
    // Scaled circle: exact on the axes, close enough elsewhere for rounded shapes.
    const float scale = std::min(radii.x, radii.y);
    return [=](Vec2 p) { return (glm::length((p - centre) / radii) - 1.0f) * scale; };
}

Shape box(Vec2 centre, Vec2 halfSize, float cornerRadius) {
    return [=](Vec2 p) {
        // q is measured from the corner of a box shrunk by the corner radius. With half size 1 and
        // radius 0.25, a point 1.5 to the right of the centre gives q.x = 0.75 and a distance of
        // 0.75 - 0.25 = 0.5.
        const Vec2 q = glm::abs(p - centre) - halfSize + Vec2(cornerRadius);
        return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) -
               cornerRadius;
    };
}

Shape polygon(std::vector<Vec2> points) {
    return [points = std::move(points)](Vec2 p) {
        float d = 1e9f;
        bool inside = false;
        // j trails i and starts at the last point, so the outline closes itself.
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Vec2 a = points[i], b = points[j];
            d = std::min(d, segmentDistance(p, a, b));
            // Each edge crossed by a ray towards +x flips the side. The first test also rejects
            // horizontal edges, so the division is never by zero.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside ? -d : d;
    };
}

Shape stroke(std::vector<Vec2> points, float width) {
    return [points = std::move(points), half = width * 0.5f](Vec2 p) {
        float d = 1e9f;
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            d = std::min(d, segmentDistance(p, points[i], points[i + 1]));
        // A single point has no segments and becomes a round dot.
        if (points.size() == 1) d = glm::length(p - points[0]);
        return d - half;
    };
}

std::vector<Vec2> arc(Vec2 centre, float radius, float from, float to) {
    // About one segment per ten degrees: 90 degrees gives 9 steps and 10 points, both ends
    // included.
    const int steps = std::max(2, static_cast<int>(std::abs(to - from) / 10.0f));
    std::vector<Vec2> points;
    for (int i = 0; i <= steps; ++i) {
        const float a = (from + (to - from) * static_cast<float>(i) / static_cast<float>(steps)) *
                        std::numbers::pi_v<float> / 180.0f;
        points.push_back(centre + radius * Vec2(std::cos(a), std::sin(a)));
    }
    return points;
}

Shape unite(std::vector<Shape> shapes) {
    return [shapes = std::move(shapes)](Vec2 p) {
        float d = 1e9f;
        for (const Shape& s : shapes) d = std::min(d, s(p));
        return d;
    };
}

Shape cut(Shape shape, Shape hole) {
    // Negating the hole's distance turns it inside out; the larger value is negative only inside
    // the shape and outside the hole.
    return [=](Vec2 p) { return std::max(shape(p), -hole(p)); };
}

namespace {

// The colour of the layers at picture point `p`, `unit` picture units per pixel.
platform::Color colourAt(Vec2 p, float unit, std::span<const Layer> layers) {
    auto coverage = [unit](float d, float softness) {
        if (softness <= 0.0f) return std::clamp(0.5f - d / unit, 0.0f, 1.0f);
        const float t = std::clamp(0.5f - d / (unit + softness), 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);
    };
    platform::Color colour{0, 0, 0, 0};
    for (const Layer& layer : layers) {
        if (p.x < layer.boundsMin.x || p.y < layer.boundsMin.y || p.x > layer.boundsMax.x ||
            p.y > layer.boundsMax.y)
            continue;
        const float d = layer.shape(p);
        const float half = layer.outlineWidth * 0.5f;
        if (d - half > unit + layer.softness) continue;
        // Outline where the edge is, the fill inside it.
        const float inner = half > 0.0f ? coverage(d + half, 0.0f) : 1.0f;
        platform::Color c{layer.outline.r + (layer.fill.r - layer.outline.r) * inner,
                          layer.outline.g + (layer.fill.g - layer.outline.g) * inner,
                          layer.outline.b + (layer.fill.b - layer.outline.b) * inner,
                          (layer.outline.a + (layer.fill.a - layer.outline.a) * inner) *
                              coverage(d - half, layer.softness)};
        colour = over(c, colour);
    }
    return colour;
}

// Rasterises the layers on a grid of `width` x `height` pixels; `at` gives the picture point at
// the centre of a pixel and `unit` the picture units per pixel. Large pictures are shared out
// by rows among a few threads: the game paints its interface at start-up, before the first
// frame, and shapes only read what they were made with.
template <class At>
std::shared_ptr<platform::Sprite> rasterAfresh(const std::string& name, int width, int height,
                                               float unit, std::span<const Layer> layers, At at) {
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->name = name;
    sprite->width = width;
    sprite->height = height;
    sprite->rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    auto rows = [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            for (int x = 0; x < width; ++x) {
                const platform::Color colour = colourAt(at(x, y), unit, layers);
                std::uint8_t* out = &sprite->rgba[(static_cast<std::size_t>(y) * width + x) * 4];
                out[0] = static_cast<std::uint8_t>(std::lround(colour.r * 255.0f));
                out[1] = static_cast<std::uint8_t>(std::lround(colour.g * 255.0f));
                out[2] = static_cast<std::uint8_t>(std::lround(colour.b * 255.0f));
                out[3] = static_cast<std::uint8_t>(std::lround(colour.a * 255.0f));
            }
        }
    };
    constexpr long kPixelsPerThread = 16384;  // below this a thread costs more than it saves
    const long threads = std::min<long>({std::max(1u, std::thread::hardware_concurrency()), 4,
                                         long(width) * height / kPixelsPerThread});
    std::vector<std::thread> helpers;
    for (long t = 1; t < threads; ++t)
        helpers.emplace_back(rows, static_cast<int>(height * t / threads),
                             static_cast<int>(height * (t + 1) / threads));
    rows(0, static_cast<int>(threads > 1 ? height / threads : height));
    for (std::thread& helper : helpers) helper.join();
    return sprite;
}

// What a picture is painted from, for the cache's key: the scale, each layer's colours, widths
// and bounds, and its shape's distance at a grid of points across the picture (a shape's
// distances move with any of its parameters, which the shape itself does not show).
template <class At>
std::vector<float> inputsOf(int width, int height, float unit, std::span<const Layer> layers,
                            At at) {
    constexpr int kGrid = 12;
    std::vector<float> inputs{unit};
    for (const Layer& layer : layers) {
        for (const platform::Color& c : {layer.fill, layer.outline})
            inputs.insert(inputs.end(), {c.r, c.g, c.b, c.a});
        inputs.insert(inputs.end(), {layer.outlineWidth, layer.softness, layer.boundsMin.x,
                                     layer.boundsMin.y, layer.boundsMax.x, layer.boundsMax.y});
        for (int gy = 0; gy < kGrid; ++gy) {
            for (int gx = 0; gx < kGrid; ++gx)
                inputs.push_back(layer.shape(
                    at((2 * gx + 1) * width / (2 * kGrid), (2 * gy + 1) * height / (2 * kGrid))));
        }
    }
    return inputs;
}

// The picture from the cache when it holds it, else painted (and kept there).
template <class At>
std::shared_ptr<platform::Sprite> raster(const std::string& name, int width, int height, float unit,
                                         std::span<const Layer> layers, At at) {
    SpriteCache* cache = currentCache();
    if (cache == nullptr) return rasterAfresh(name, width, height, unit, layers, at);
    const std::uint64_t key =
        cache->keyOf(name, width, height, inputsOf(width, height, unit, layers, at));
    if (auto kept = cache->find(key, name, width, height)) return kept;
    auto sprite = rasterAfresh(name, width, height, unit, layers, at);
    cache->keep(key, *sprite);
    return sprite;
}

}  // namespace

std::shared_ptr<platform::Sprite> paint(const std::string& name, int pixels,
                                        std::span<const Layer> layers) {
    const float unit = 2.0f / static_cast<float>(pixels);
    return raster(name, pixels, pixels, unit, layers, [unit](int x, int y) {
        // Samples pixel centres and flips y, as row 0 is the top: with 4 pixels the unit is 0.5
        // and the first pixel sits at (-0.75, 0.75).
        return Vec2{-1.0f + (static_cast<float>(x) + 0.5f) * unit,
                    1.0f - (static_cast<float>(y) + 0.5f) * unit};
    });
}

std::shared_ptr<platform::Sprite> paintPixels(const std::string& name, int width, int height,
                                              std::span<const Layer> layers) {
    // Without the flip, angles given to arc run clockwise on the finished picture.
    return raster(name, width, height, 1.0f, layers, [](int x, int y) {
        return Vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
    });
}

}  // namespace varnel::app::paint

#include "app/menu/menu_sprites.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>

namespace varnel::app::sprites {
namespace {

using platform::Color;
using platform::Vec2;

// A signed distance in pixels: negative inside the shape.
using Shape = std::function<float(Vec2)>;

// RGBA pixels painted shape by shape, each edge smoothed over one pixel.
class Painter {
  public:
    Painter(int width, int height)
        : width_(width), height_(height), pixels_(width * height, Color{0, 0, 0, 0}) {}

    void fill(const Shape& shape, Color color) {
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const float coverage = std::clamp(
                    0.5f - shape({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}),
                    0.0f, 1.0f);
                if (coverage <= 0.0f) continue;
                blend(pixels_[y * width_ + x], color, coverage);
            }
        }
    }

    SpriteRef sprite(std::string name) const {
        auto s = std::make_shared<platform::Sprite>();
        s->name = std::move(name);
        s->width = width_;
        s->height = height_;
        s->rgba.reserve(pixels_.size() * 4);
        for (const Color& c : pixels_) {
            for (float channel : {c.r, c.g, c.b, c.a})
                s->rgba.push_back(static_cast<std::uint8_t>(std::lround(channel * 255.0f)));
        }
        return s;
    }

  private:
    // Straight-alpha "over".
    static void blend(Color& under, Color over, float coverage) {
        const float a = over.a * coverage;
        const float out = a + under.a * (1.0f - a);
        if (out <= 0.0f) return;
        const auto mix = [&](float o, float u) { return (o * a + u * under.a * (1.0f - a)) / out; };
        under = {mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b), out};
    }

    int width_;
    int height_;
    std::vector<Color> pixels_;
};

Shape disc(Vec2 centre, float radius) {
    return [=](Vec2 p) { return glm::length(p - centre) - radius; };
}

Shape box(Vec2 centre, Vec2 half, float radius) {
    return [=](Vec2 p) {
        const Vec2 q = glm::abs(p - centre) - half + Vec2(radius);
        return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}

// A line from a to b, `width` thick with round ends.
Shape stroke(Vec2 a, Vec2 b, float width) {
    return [=](Vec2 p) {
        const Vec2 ab = b - a;
        const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        return glm::length(p - (a + ab * t)) - width / 2;
    };
}

// A convex polygon given counter-clockwise on screen (y down: clockwise as drawn).
Shape polygon(std::vector<Vec2> points) {
    return [points](Vec2 p) {
        float inside = -1e9f;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vec2 a = points[i], b = points[(i + 1) % points.size()];
            const Vec2 edge = glm::normalize(b - a);
            const Vec2 normal{edge.y, -edge.x};
            inside = std::max(inside, glm::dot(p - a, normal));
        }
        return inside;
    };
}

// An arc of a ring round `centre`, between two angles (radians, 0 pointing right).
Shape arc(Vec2 centre, float radius, float width, float from, float to) {
    return [=](Vec2 p) {
        const Vec2 d = p - centre;
        const float angle = std::atan2(d.y, d.x);
        if (angle < from || angle > to) {
            const Vec2 a = centre + radius * Vec2(std::cos(from), std::sin(from));
            const Vec2 b = centre + radius * Vec2(std::cos(to), std::sin(to));
            return std::min(glm::length(p - a), glm::length(p - b)) - width / 2;
        }
        return std::abs(glm::length(d) - radius) - width / 2;
    };
}

const Color kWhite{1, 1, 1, 1};

void speaker(Painter& p, Color c) {
    p.fill(box({30, 48}, {10, 12}, 3), c);
    p.fill(polygon({{24, 40}, {46, 22}, {46, 74}, {24, 56}}), c);
}

SpriteRef drawRoundedRect(Vec2 size, float radius, Color fill, Color border, float borderWidth) {
    const int w = static_cast<int>(std::ceil(size.x)), h = static_cast<int>(std::ceil(size.y));
    Painter p(w, h);
    const Vec2 centre{size.x / 2, size.y / 2};
    if (borderWidth > 0) {
        p.fill(box(centre, centre, radius), border);
        p.fill(box(centre, centre - Vec2(borderWidth), std::max(0.0f, radius - borderWidth)), fill);
    } else {
        p.fill(box(centre, centre, radius), fill);
    }
    return p.sprite("rounded");
}

}  // namespace

SpriteRef roundedRect(Vec2 size, float radius, Color fill, Color border, float borderWidth) {
    // The keypad alone has 34 keys of one look: each look is drawn once.
    static std::map<std::vector<float>, SpriteRef> drawn;
    const std::vector<float> look{size.x, size.y,   radius,   fill.r,   fill.g,   fill.b,
                                  fill.a, border.r, border.g, border.b, border.a, borderWidth};
    SpriteRef& sprite = drawn[look];
    if (sprite == nullptr) sprite = drawRoundedRect(size, radius, fill, border, borderWidth);
    return sprite;
}

std::array<SpriteRef, 8> waiting() {
    std::array<SpriteRef, 8> frames;
    constexpr float kPi = std::numbers::pi_v<float>;
    for (int frame = 0; frame < 8; ++frame) {
        Painter p(96, 96);
        for (int dot = 0; dot < 8; ++dot) {
            // The bright dot leads; the three behind it fade out like a comet's tail.
            const int behind = (frame - dot + 8) % 8;
            const float glow = behind < 4 ? 1.0f - 0.22f * static_cast<float>(behind) : 0.18f;
            const float angle = -kPi / 2 + 2 * kPi * static_cast<float>(dot) / 8;
            const Vec2 at{48 + 34 * std::cos(angle), 48 + 34 * std::sin(angle)};
            p.fill(disc(at, 6.0f + 3.0f * glow), {1.0f, 0.62f + 0.2f * glow, 0.25f, glow});
        }
        frames[frame] = p.sprite("waiting" + std::to_string(frame));
    }
    return frames;
}

SpriteRef error() {
    Painter p(96, 96);
    p.fill(disc({48, 48}, 44), {0.86f, 0.2f, 0.18f, 1});
    p.fill(stroke({48, 24}, {48, 56}, 11), kWhite);
    p.fill(disc({48, 72}, 6.5f), kWhite);
    return p.sprite("error");
}

std::array<SpriteRef, 2> audio() {
    constexpr float kPi = std::numbers::pi_v<float>;
    const Color c{1.0f, 0.93f, 0.85f, 1};
    Painter off(96, 96), on(96, 96);
    speaker(off, c);
    off.fill(stroke({58, 36}, {80, 60}, 7), {0.95f, 0.4f, 0.3f, 1});
    off.fill(stroke({80, 36}, {58, 60}, 7), {0.95f, 0.4f, 0.3f, 1});
    speaker(on, c);
    on.fill(arc({46, 48}, 14, 6, -kPi / 4, kPi / 4), c);
    on.fill(arc({46, 48}, 28, 6, -kPi / 3.2f, kPi / 3.2f), c);
    return {off.sprite("audio off"), on.sprite("audio on")};
}

std::array<SpriteRef, 2> playButton(Vec2 size) {
    std::array<SpriteRef, 2> sprites;
    const Color fills[2] = {{0.95f, 0.55f, 0.12f, 1}, {0.25f, 0.72f, 0.38f, 1}};
    for (int i = 0; i < 2; ++i) {
        const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
        Painter p(w, h);
        const Vec2 centre{size.x / 2, size.y / 2};
        p.fill(box(centre, centre, size.y / 2), fills[i]);
        // The triangle sits at the left end, before the caption.
        const float s = size.y * 0.22f, x = size.y * 0.55f;
        p.fill(polygon(
                   {{x - s * 0.6f, centre.y - s}, {x + s, centre.y}, {x - s * 0.6f, centre.y + s}}),
               {1, 1, 1, 0.95f});
        sprites[i] = p.sprite(i == 0 ? "play" : "play ready");
    }
    return sprites;
}

}  // namespace varnel::app::sprites

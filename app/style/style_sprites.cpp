#include "app/style/style_sprites.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace varnel::app::style {
namespace {

using platform::Vec2;

// Pressed, a body darkens and firms up: a glassy one shows the press as clearly as a solid one.
Color pressedColour(Color c) {
    return {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a + (1.0f - c.a) * 0.35f};
}

}  // namespace

std::vector<paint::Layer> surfaceLayers(Vec2 size, const Look& look, State state) {
    const Vec2 half = size * 0.5f - Vec2(kRim);
    const float radius = std::min(look.radius, std::min(half.x, half.y));
    const Shadow shadow = state == State::Pressed ? kPressedShadow : kShadow;
    // Pressed, the body sinks by what its shadow lost, as if pushed towards the table.
    const float sink = state == State::Pressed ? kShadow.drop - kPressedShadow.drop : 0.0f;
    const Vec2 centre = size * 0.5f + Vec2(0.0f, sink);
    Color fill = look.fill, edge = look.edge;
    if (state == State::Pressed) {
        fill = pressedColour(fill);
        edge = pressedColour(edge);
    } else if (state == State::Disabled) {
        // Every disabled surface is the same flat grey, whatever its colour when it works.
        fill = colour::kDisabled;
        edge = colour::kNone;
    }
    std::vector<paint::Layer> layers;
    if (state != State::Disabled) {
        // The shadow's darkness follows the body's opacity: a glassy panel casts a light one.
        paint::Layer dark{paint::box(centre + Vec2(0.0f, shadow.drop), half, radius),
                          {0.0f, 0.0f, 0.0f, shadow.opacity * fill.a}};
        dark.softness = shadow.blur * 2.0f;
        layers.push_back(std::move(dark));
    }
    const float edgeWidth = edge.a > 0.0f ? 1.5f : 0.0f;
    layers.push_back(
        {paint::box(centre, half - Vec2(edgeWidth * 0.5f), radius), fill, edge, edgeWidth});
    return layers;
}

SpriteRef surface(Vec2 size, const Look& look, State state) {
    using Key = std::tuple<float, float, float, float, float, float, float, float, float, float,
                           float, int>;
    static std::map<Key, SpriteRef> drawn;
    const Key key{size.x,      size.y,      look.radius, look.fill.r,
                  look.fill.g, look.fill.b, look.fill.a, look.edge.r,
                  look.edge.g, look.edge.b, look.edge.a, static_cast<int>(state)};
    SpriteRef& sprite = drawn[key];
    if (sprite == nullptr) {
        const auto layers = surfaceLayers(size, look, state);
        sprite = paint::paintPixels("surface", static_cast<int>(std::ceil(size.x)),
                                    static_cast<int>(std::ceil(size.y)), layers);
    }
    return sprite;
}

std::array<SpriteRef, 3> surfaceStates(Vec2 size, const Look& look) {
    return {surface(size, look, State::Normal), surface(size, look, State::Pressed),
            surface(size, look, State::Disabled)};
}

}  // namespace varnel::app::style

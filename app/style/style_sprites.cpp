#include "app/style/style_sprites.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace varnel::app::style {
namespace {

using platform::Vec2;

Color scaled(Color c, float light, float alpha) {
    return {c.r * light, c.g * light, c.b * light, c.a * alpha};
}

// Disabled surfaces lose most of their colour and fade back into what is behind them.
Color greyed(Color c) {
    const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    const auto toward = [grey](float v) { return v + (grey - v) * 0.7f; };
    return {toward(c.r), toward(c.g), toward(c.b), c.a * 0.45f};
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
        fill = scaled(fill, 0.8f, 0.92f);
        edge = scaled(edge, 1.0f, 1.4f);
    } else if (state == State::Disabled) {
        fill = greyed(fill);
        edge = scaled(greyed(edge), 1.0f, 0.6f);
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
    layers.push_back({paint::box(centre, half - Vec2(edgeWidth * 0.5f), radius), fill, edge,
                      edgeWidth});
    return layers;
}

SpriteRef surface(Vec2 size, const Look& look, State state) {
    using Key = std::tuple<float, float, float, float, float, float, float, float, float, float,
                           float, int>;
    static std::map<Key, SpriteRef> drawn;
    const Key key{size.x,      size.y,      look.radius, look.fill.r, look.fill.g,
                  look.fill.b, look.fill.a, look.edge.r, look.edge.g, look.edge.b,
                  look.edge.a, static_cast<int>(state)};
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

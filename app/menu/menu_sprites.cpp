/*
 * Draws the menu's pictures as lists of layers, each a shape with a colour, that the painter turns
 * into sprites, later layers lying over earlier ones. Plain icons go through one helper on a
 * 96-pixel square. Pictures on a control's surface go through another, which lays them over the
 * style's surface layers and paints the result once for each of the three states. Nothing is kept
 * between calls, so a caller holds on to the sprites it gets.
 */
#include "app/menu/menu_sprites.hpp"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/scene/sprite_painter.hpp"

namespace varnel::app::sprites {
namespace {

using paint::Layer;
using platform::Color;
using platform::Vec2;

// The pictures here are in pixels, y down, on a square of this side.
constexpr int kIcon = 96;
const Color kWhite{1, 1, 1, 1};

SpriteRef icon(const std::string& name, const std::vector<Layer>& layers) {
    return paint::paintPixels(name, kIcon, kIcon, layers);
}

// The cone ends at x 46, which leaves the right half of the square free for the cross or the sound
// waves that audio() adds.
std::vector<Layer> speaker(Color c) {
    return {{paint::box({30, 48}, {10, 12}, 3), c},
            {paint::polygon({{24, 40}, {46, 22}, {46, 74}, {24, 56}}), c}};
}

// A picture of `size` on a surface in each of the three states.
States onSurface(Vec2 size, const style::Look& look, const std::string& name,
                 const std::vector<Layer>& picture) {
    States states;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const style::State state = style::kStates[i];
        std::vector<Layer> layers = style::surfaceLayers(size, look, state);
        // Each layer is taken as a copy, so sinking or fading it for this state leaves `picture`
        // untouched for the next one.
        for (Layer layer : picture) {
            if (state == style::State::Pressed) {
                // The picture sinks with its body.
                layer.shape = [shape = layer.shape,
                               sink = style::kShadow.drop - style::kPressedShadow.drop](Vec2 p) {
                    // Reading the shape `sink` higher up moves what is drawn down by as much,
                    // since y points down: with a sink of 3, the pixel at y 50 shows what stood at
                    // y 47.
                    return shape(p - Vec2(0.0f, sink));
                };
            }
            if (state == style::State::Disabled) layer.fill.a *= 0.45f;
            layers.push_back(std::move(layer));
        }
        states[i] =
            paint::paintPixels(name, static_cast<int>(size.x), static_cast<int>(size.y), layers);
    }
    return states;
}

}  // namespace

std::array<SpriteRef, 8> waiting() {
    std::array<SpriteRef, 8> frames;
    constexpr float kPi = std::numbers::pi_v<float>;
    for (int frame = 0; frame < 8; ++frame) {
        std::vector<Layer> dots;
        for (int dot = 0; dot < 8; ++dot) {
            // The bright dot leads; the three behind it fade out like a comet's tail.
            const int behind = (frame - dot + 8) % 8;
            // In frame 0, dot 0 has glow 1, dots 7, 6 and 5 have 0.78, 0.56 and 0.34, and the
            // other four stay at 0.18. The glow sets the dot's radius, its green and its alpha
            // together.
            const float glow = behind < 4 ? 1.0f - 0.22f * static_cast<float>(behind) : 0.18f;
            // Dot 0 is at the top and the angle grows clockwise on screen, as y points down: dot 2
            // lies at the right, at (82, 48).
            const float angle = -kPi / 2 + 2 * kPi * static_cast<float>(dot) / 8;
            const Vec2 at{48 + 34 * std::cos(angle), 48 + 34 * std::sin(angle)};
            dots.push_back(
                {paint::circle(at, 6.0f + 3.0f * glow), {1.0f, 0.62f + 0.2f * glow, 0.25f, glow}});
        }
        frames[frame] = icon("waiting" + std::to_string(frame), dots);
    }
    return frames;
}

SpriteRef error() {
    return icon("error", {{paint::circle({48, 48}, 44), {0.86f, 0.2f, 0.18f, 1}},
                          {paint::stroke({{48, 24}, {48, 56}}, 11), kWhite},
                          {paint::circle({48, 72}, 6.5f), kWhite}});
}

std::array<States, 2> audio() {
    const Color c{1.0f, 0.93f, 0.85f, 1};
    const Color cross{0.95f, 0.4f, 0.3f, 1};
    std::vector<Layer> off = speaker(c), on = speaker(c);
    off.push_back({paint::stroke({{58, 36}, {80, 60}}, 7), cross});
    off.push_back({paint::stroke({{80, 36}, {58, 60}}, 7), cross});
    on.push_back({paint::stroke(paint::arc({46, 48}, 14, -45, 45), 6), c});
    on.push_back({paint::stroke(paint::arc({46, 48}, 28, -56, 56), 6), c});
    const Vec2 size{kIcon, kIcon};
    // A corner radius of half the side, 48, turns the square surface into a disc.
    const style::Look round{style::colour::kQuiet, style::colour::kFieldEdge, kIcon / 2.0f};
    return {onSurface(size, round, "audio off", off), onSurface(size, round, "audio on", on)};
}

std::array<States, 2> playButton(Vec2 size, bool rightToLeft) {
    const Color fills[2] = {style::colour::kAccent, style::colour::kReady};
    std::array<States, 2> looks;
    for (int i = 0; i < 2; ++i) {
        // The triangle sits at the end where reading starts, before the caption.
        const float body = size.y - 2.0f * style::kRim;
        // With a body 100 high, s is 22: the triangle's centre x lies 55 in from the rim, its tip
        // 22 ahead of that and its base 13.2 behind. Mirroring needs both x and d to change, the
        // place and the direction.
        const float s = body * 0.22f, y = size.y / 2;
        const float d = rightToLeft ? -1.0f : 1.0f;  // where it points
        const float x =
            rightToLeft ? size.x - style::kRim - body * 0.55f : style::kRim + body * 0.55f;
        const std::vector<Layer> triangle{
            {paint::polygon({{x - d * s * 0.6f, y - s}, {x + d * s, y}, {x - d * s * 0.6f, y + s}}),
             {1, 1, 1, 0.95f}}};
        const std::string name =
            std::string(i == 0 ? "play" : "play ready") + (rightToLeft ? " right to left" : "");
        looks[i] = onSurface(size, {fills[i], style::colour::kNone, size.y / 2}, name, triangle);
    }
    return looks;
}

}  // namespace varnel::app::sprites

// The interface's surfaces, drawn in code once per size and look: a rounded body with its soft
// shadow, in the normal, pressed and disabled states. Drawn at one pixel per canvas unit, the
// scale of the canvas at 1280x720 and 720x1280 alike, so that edges stay crisp at both.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "app/scene/sprite_painter.hpp"
#include "app/style/style.hpp"

namespace varnel::app::style {

using SpriteRef = std::shared_ptr<const platform::Sprite>;

enum class State { Normal, Pressed, Disabled };
inline constexpr std::array<State, 3> kStates{State::Normal, State::Pressed, State::Disabled};

// What a surface looks like: its body's colour and the hairline round it.
struct Look {
    Color fill;
    Color edge = colour::kNone;
    float radius = kRadius;
};

// The layers of a surface of `size` canvas units in `state` (the body inside the shadow's rim),
// for pictures that draw more on top.
std::vector<paint::Layer> surfaceLayers(platform::Vec2 size, const Look& look, State state);
// A surface of `size` canvas units; each size, look and state is drawn once per run.
SpriteRef surface(platform::Vec2 size, const Look& look, State state = State::Normal);
// The three states of a surface, in the order of `kStates`.
std::array<SpriteRef, 3> surfaceStates(platform::Vec2 size, const Look& look);

}  // namespace varnel::app::style

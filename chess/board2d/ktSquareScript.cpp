#include "chess/board2d/ktSquareScript.h"

#include "platform/core/mesh_renderer.hpp"
#include "platform/core/scene_object.hpp"

namespace {
constexpr double kHighlightSeconds = 5.0;
}

void ktSquareScript::onCreate() {
    if (platform::MeshRenderer* sprite = _sprite()) startColor = sprite->material.color;
}

platform::MeshRenderer* ktSquareScript::_sprite() const {
    return object().getComponent<platform::MeshRenderer>();
}

void ktSquareScript::changeColor(platform::Color color) {
    if (platform::MeshRenderer* sprite = _sprite()) sprite->material.color = color;
}

platform::Color ktSquareScript::color() const {
    const platform::MeshRenderer* sprite = _sprite();
    return sprite != nullptr ? sprite->material.color : startColor;
}

void ktSquareScript::highlightTemporarily(platform::Color color) {
    // A new mark restarts the time, so an older timer cannot cut it short.
    stopRoutine(_timer);
    _timer = startRoutine(highlighterTimer(color));
}

platform::Routine ktSquareScript::highlighterTimer(platform::Color hightlightColor) {
    changeColor(hightlightColor);
    co_await platform::waitSeconds(kHighlightSeconds);
    // Only its own mark goes: one put on meanwhile (a picked-up piece's targets) stays.
    if (color() == hightlightColor) changeColor(startColor);
}

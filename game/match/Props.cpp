/*
 * Animates two props a little each frame, scaled by the frame time: one spins a part of itself,
 * the other follows a sine around the position it had when enabled.
 */
#include "game/match/Props.h"

#include <cmath>

#include "platform/core/scene.hpp"

namespace varnel::game {

namespace {
constexpr float kTrophySpin = -160.0f;  // degrees per second about its own vertical axis
constexpr float kBobSpeed = 6.5f;       // radians per second
constexpr float kBobHeight = 0.0075f;
}  // namespace

void Trophy::onEnable() {
    if (trophy != nullptr) trophy->transform().setLocalEulerAngles({0.0f, 0.0f, 0.0f});
}

void Trophy::onUpdate() {
    trophy->transform().rotate({0.0f, kTrophySpin * scene().clock().deltaTime(), 0.0f});
}

void HandShake::onEnable() {
    timer = 0.0f;
    rest_ = transform().localPosition();
}

void HandShake::onDisable() {
    // Without this, disabling in mid-bob would make the next onEnable take the displaced height as
    // the rest position.
    transform().setLocalPosition(rest_);
}

void HandShake::onUpdate() {
    timer += kBobSpeed * scene().clock().deltaTime();
    transform().setLocalPosition(rest_ + platform::Vec3{0.0f, kBobHeight * std::sin(timer), 0.0f});
}

}  // namespace varnel::game

#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/core/math.hpp"

namespace platform {
class SceneObject;
}

namespace varnel::game {

// One step of a robot arm (not a chess move): glide the root to `toPos` with the forearm
// at `angleTo`, and at the end of the step let go of `dropTransform` at `snapPos` and take
// `pickupTransform`. The pieces are scene objects the scene owns.
struct Move {
    // Stores the fields in this order.
    Move(platform::Vec3 toPos_, std::optional<std::string> animString_,
         platform::SceneObject* pickupTransform_, platform::SceneObject* dropTransform_,
         float angleTo_, platform::Vec3 snapPos_)
        : toPos(toPos_),
          snapPos(snapPos_),
          animString(std::move(animString_)),
          pickupTransform(pickupTransform_),
          dropTransform(dropTransform_),
          angleTo(angleTo_) {}

    platform::Vec3 toPos;                              // root position at the end of the step
    platform::Vec3 snapPos;                            // where the dropped piece lands; 0 if none
    std::optional<std::string> animString;             // state started with the step; none keeps it
    platform::SceneObject* pickupTransform = nullptr;  // piece taken at the end of the step
    platform::SceneObject* dropTransform = nullptr;    // piece let go at the end of the step
    float angleTo = 0.0f;                              // reach angle of the step, degrees
};

}  // namespace varnel::game

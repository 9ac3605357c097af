#pragma once

#include "platform/core/math.hpp"

namespace platform {
class Collider;
class Scene;
class SceneObject;
}  // namespace platform

namespace varnel::game {

class Square;

// A piece carried by the pointer: pressed on its square, it is lifted once the pointer has left
// the spot of the press and then hovers under the pointer, over the board, until it is let go,
// when it stands on its square again. While lifted its collider is off, so that what lies under
// the pointer is what the piece is held over.
class PieceDrag {
  public:
    // A press at `at` (screen pixels) on `square`, which holds a movable piece; forgets any drag.
    void Press(Square& square, platform::Vec2 at);
    // The pointer moved to `at`: lifts the piece once it is far enough from the press and moves
    // a lifted piece under the pointer. True when this move lifted it.
    bool Move(const platform::Scene& scene, platform::Vec2 at);
    // Puts a lifted piece back on its square and forgets the press.
    void End();

    // The square pressed, while a press may become a drag or the piece is lifted; else none.
    Square* From() const { return from_; }
    // Whether the piece is lifted.
    bool Lifted() const { return piece_ != nullptr; }

  private:
    Square* from_ = nullptr;                  // the square pressed
    platform::Vec2 pressedAt_{0.0f};          // where, on the screen
    platform::SceneObject* piece_ = nullptr;  // the lifted piece
    platform::Vec3 rest_{0.0f};               // where it stood
    platform::Collider* collider_ = nullptr;  // its collider, switched off while lifted
};

}  // namespace varnel::game

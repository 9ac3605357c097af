// The boom that carries an arm's root from a fixed shoulder beside the board: a sleeve that turns
// on the shoulder and a piston that reaches out of it to the root, wherever the root moves.
#pragma once

#include "platform/core/component.hpp"

namespace platform {
class Transform;
}

namespace varnel::app {

// Turns `boom` (on the shoulder) so that its +z points at `root`, and scales `piston` (a unit-long
// rod along the boom's +z) to reach it.
void aimBoom(const platform::Transform& root, platform::Transform& boom,
             platform::Transform& piston);

// Points the boom from the shoulder at the root and stretches the piston to meet it. Add it after
// the component that moves the root, so that the after-update of the same frame follows the move.
class ArmBoom : public platform::ComponentOf<ArmBoom> {
  public:
    platform::Transform* root = nullptr;  // the arm's moving root (its elbow)
    platform::Transform* boom = nullptr;  // turns on the shoulder; its +z points at the root
    platform::Transform* piston =
        nullptr;  // a unit-long rod along the boom's +z, scaled to the reach

    // Aims the boom at the root's current position.
    void aim() { aimBoom(*root, *boom, *piston); }

  protected:
    void onStart() override { aim(); }
    void onAfterUpdate() override { aim(); }
};

}  // namespace varnel::app

// What carries an arm's root: a rail on the table behind the player's edge of the board, a
// carriage that slides along it to stay level with the root, and on the carriage's shoulder the
// telescopic upper arm that reaches the root (the elbow) wherever it moves. The rail, the
// carriage and its mast stay below the player's view and, seen by the opponent, behind the far
// edge of the board, so that no support stands between a camera and the board.
#pragma once

#include "platform/core/component.hpp"

namespace platform {
class Transform;
}

namespace varnel::app {

// The rail runs along x at |z| = kRailZ, behind the board's edge on the player's side, as far as
// the roots go (to beyond the drop-off points); the shoulder rides kShoulderHeight above the
// table's origin.
inline constexpr float kRailZ = 0.47f;
inline constexpr float kRailHalfLength = 0.74f;
inline constexpr float kShoulderHeight = 0.09f;

// The parts that follow the root: `carriage` slides along x, `upperArm` turns on the carriage's
// shoulder so that its +z points at the root, `piston` (a unit-long rod along the upper arm's +z)
// is scaled to reach it.
struct ArmLinkage {
    const platform::Transform* root = nullptr;
    platform::Transform* carriage = nullptr;
    platform::Transform* upperArm = nullptr;
    platform::Transform* piston = nullptr;
};

// Puts the linkage on the root's current position; the carriage stops at the rail's ends.
void followRoot(const ArmLinkage& linkage);

// Keeps the linkage on the moving root. Add it after the component that moves the root, so that
// the after-update of the same frame follows the move.
class ArmCarriage : public platform::ComponentOf<ArmCarriage> {
  public:
    ArmLinkage linkage;

  protected:
    void onStart() override { followRoot(linkage); }
    void onAfterUpdate() override { followRoot(linkage); }
};

}  // namespace varnel::app

// The table's measurements: the board spans z (and x) from -kEdge to +kEdge with its top at y = 0,
// and the arms' hands meet the pieces at the heights the arm planner uses.
#pragma once

namespace varnel::app {

inline constexpr float kEdge = 0.172697f;              // half the board's width
inline constexpr float kSquare = 2.0f * kEdge / 8.0f;  // one square's width
inline constexpr float kTableTop = -0.015f;  // captured pieces are set down here, at x = ±0.6
inline constexpr float kReach = 0.222574f;   // arm root to hand, horizontally
inline constexpr float kArmLift = 0.06f;     // the forearm runs this far above the hand

// The arms' scene offsets for the planner's root position (target + hand height + handOffset +
// reach + armOffset): the root stands kArmLift above the hand.
inline constexpr float kHandOffset[3] = {0.0f, 0.0f, 0.0f};
inline constexpr float kArmOffset[3] = {0.0f, kArmLift, 0.0f};

}  // namespace varnel::app

// The table's measurements, one source for the scene that builds the table, the arm planner and
// the tests' table: the board spans x and z from -kEdge to +kEdge with its top at y = 0.
#pragma once

#include <glm/vec3.hpp>

namespace varnel::game {

inline constexpr float kEdge = 0.172697f;              // half the board's width
inline constexpr float kSquare = 2.0f * kEdge / 8.0f;  // one square's width
inline constexpr float kTableTop = -0.015f;     // the table top, where captured pieces are set down
inline constexpr float kDropX = 0.6f;           // |x| of the promoted pawns' drop-off points
inline constexpr float kCapturedRowX = 0.228f;  // |x| of the captured pieces' first row
inline constexpr float kCapturedRowGap = 0.042f;  // from the first row to the second
inline constexpr float kReach = 0.222574f;        // arm root to hand, horizontally
inline constexpr float kArmLift = 0.06f;          // the forearm runs this far above the hand

// The centre of the square on `file` (0 is the a-file) and `rank` (0 is rank 1), on the board's
// top.
inline glm::vec3 SquareCentre(int file, int rank) {
    return {-kEdge + kSquare * (file + 0.5f), 0.0f, -kEdge + kSquare * (rank + 0.5f)};
}

}  // namespace varnel::game

// The room the table stands in, so that the table is seen in a place rather than a void: a
// plank floor with a rug, panelled walls, the table's pedestal, and a soft shadow of the table
// on the floor. Everything lies outside both cameras' lines of sight to the board.
#pragma once

namespace platform {
class Scene;
}

namespace varnel::app {

// The floor lies this far below the table's top.
inline constexpr float kFloorY = -0.76f;

// Builds the room into `scene` as the root object "Room".
void buildRoom(platform::Scene& scene);

}  // namespace varnel::app

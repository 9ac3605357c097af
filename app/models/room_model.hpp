// The room the table stands in, so that the table is seen in a place rather than a void: a
// plank floor with a rug and panelled walls, all below and beyond the table.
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

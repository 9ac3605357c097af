// The table of the game as it starts: the board, pieces, arms and the sound sources.
#pragma once

#include "app/scene/table_scene.hpp"

namespace varnel::app {

// Builds everything into an empty scene and returns the table's references. The object
// "Game" carries three sound sources in this order: check chime, applause, emoji pop; each
// arm's root carries the sound of a piece being set down.
TableScene buildGameScene(platform::Scene& scene);

}  // namespace varnel::app

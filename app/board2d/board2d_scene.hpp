// The flat board's scene, built in code: its camera, its menu, the board with its squares and
// pieces, and the game-over panel.
#pragma once

#include <string>

#include "platform/core/scene.hpp"

namespace varnel::app::board2d {

// Builds the camera and the menu into an empty scene; Play there builds the board. With a
// `dataFolder` (holding languages/<code>), the texts are in `language` (a code as
// game::Localization takes it); without, in English.
void buildBoard2dScene(platform::Scene& scene, const std::string& dataFolder = {},
                       const std::string& language = "en");
// The menu object "Board2dMenu" with its ktMenuScript.
platform::SceneObject& buildMenu(platform::Scene& scene);
// The board object "ChessBoard" with its ktEngine and ktChessBoardScript (stored mode
// PlayerVsEngine).
platform::SceneObject& buildBoard(platform::Scene& scene);
// The game-over panel "GameOverPanel" with its ktGameOverScript.
platform::SceneObject& buildGameOverPanel(platform::Scene& scene);

}  // namespace varnel::app::board2d

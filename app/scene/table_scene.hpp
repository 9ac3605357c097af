// The 3D table built in code: board, squares, pieces, arms, camera rig and light. Objects
// carry the names the game's components look for.
#pragma once

#include <array>
#include <vector>

#include "platform/core/scene.hpp"

namespace varnel::app {

// References into the built scene, in the order the match controller expects them.
struct TableScene {
    std::array<platform::SceneObject*, 64> squares{};      // element 8*i + j; see buildTable
    std::array<platform::SceneObject*, 16> whitePieces{};  // 0-7 pawns a-h, 8 and 11 castles,
    std::array<platform::SceneObject*, 16>
        blackPieces{};                             // 9-10 bishops, 12 king, 13-14 knights, 15 queen
    std::array<platform::SceneObject*, 2> arms{};  // white's arm, black's arm
    platform::SceneObject* camParent = nullptr;
    platform::SceneObject* camera = nullptr;
    platform::SceneObject* surface = nullptr;  // the table top, with a collider under the board
    std::array<platform::SceneObject*, 2> lastMove{};  // the soft marks of a move's two squares
};

// Builds the table into `scene`. squares[8*i + j] is the square of rank 8 - i and file j
// (element 0 is a8, element 63 is h1, the rules' square order), named "a1".."h8"; each has a
// box collider and a child "Circle" with the hidden highlight ring. Pieces stand on their
// start squares, white on the z < 0 side facing +z, each with a collider on its model. The
// frame carries the files' letters and the ranks' digits; the two marks of the last move are
// hidden.
TableScene buildTable(platform::Scene& scene);

}  // namespace varnel::app

#pragma once

#include <array>
#include <span>

#include "game/match/Game.h"
#include "platform/core/scene_object.hpp"

namespace varnel::game {

// The table's objects the match is wired onto, as the scene that built them hands them over.
struct TableObjects {
    std::span<platform::SceneObject* const> squares;      // 64 in the rules' order, a8 .. h1
    std::span<platform::SceneObject* const> whitePieces;  // white's 16 models, in slot order
    std::span<platform::SceneObject* const> blackPieces;  // black's, the same roles
    std::array<platform::SceneObject*, 2> arms{};         // white's arm root, black's
    platform::SceneObject* camera = nullptr;              // shaken at the end of a match
    platform::SceneObject* camParent = nullptr;           // turned to face the side to move
    platform::SceneObject* surface = nullptr;  // the table around the board, touchable; optional
    std::array<platform::SceneObject*, 2> lastMove{};  // marks of the last move's squares; optional
};

// Puts the match onto the table, the one wiring the game and the tests' table share: a Square
// on every square object (its Collider, switched off, and its child "Circle" with the ring's
// MeshRenderer), each piece model the default piece of the square it stands on, an Arm on each
// arm root (its Animator, descendants "ForeArm" and "Hand"), the camera rig, and a TableTouch
// on every piece model and the surface (their colliders, if any, catch touches); every one of
// `game`'s references to these objects is set.
void WireTable(Game& game, const TableObjects& table);

}  // namespace varnel::game

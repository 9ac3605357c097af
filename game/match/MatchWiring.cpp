/*
 * Adds the components that make a bare table playable and cross-links them with the Game, which
 * keeps plain pointers to them. WireTable hands over the piece lists and camera rig, then wires
 * the squares, then the arms. Within WireSquares every square is listed before a piece is placed,
 * because a piece finds its default square by distance among those listed.
 */
#include "game/match/MatchWiring.h"

#include <limits>

#include "game/arm/Arm.h"
#include "game/arm/TableGeometry.h"
#include "game/match/Square.h"
#include "game/match/TableTouch.h"
#include "platform/core/animator.hpp"
#include "platform/core/collider.hpp"
#include "platform/core/mesh_renderer.hpp"

namespace varnel::game {
namespace {

using platform::SceneObject;

// The square a piece model stands on at start-up: the nearest square centre.
Square* SquareUnder(const std::vector<Square*>& squares, const SceneObject& piece) {
    Square* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (Square* s : squares) {
        const platform::Vec3 d = s->Position() - piece.transform().position();
        // Height is left out, so a model's origin may lie above or below the squares. The squared
        // distance is enough to compare.
        const float distance = d.x * d.x + d.z * d.z;
        if (distance < best) {
            best = distance;
            nearest = s;
        }
    }
    // Null when the list is empty, so squares have to be wired before pieces.
    return nearest;
}

void WireSquares(Game& game, const TableObjects& table) {
    platform::Material checkmate;
    checkmate.color = {1, 0, 0, 1};
    checkmate.unlit = true;
    for (SceneObject* o : table.squares) {
        auto& square = o->addComponent<Square>();
        square.col = o->getComponent<platform::Collider>();
        // Square passes on a press only while this collider is enabled; ShowSquare switches it on
        // with the ring.
        square.col->setEnabled(false);
        square.circle = o->findChild("Circle");
        square.meshRenderer = square.circle->getComponent<platform::MeshRenderer>();
        square.circleMat = square.meshRenderer->material;
        square.checkmateMat = checkmate;
        square.gameScript = &game;
        // Appended in the order of table.squares, whereas the piece lists are replaced, so wiring
        // the same Game twice would list squares twice.
        game.allSquares.push_back(&square);
    }
    for (const auto pieces : {table.whitePieces, table.blackPieces}) {
        for (SceneObject* piece : pieces) {
            SquareUnder(game.allSquares, *piece)->defaultPiece = piece;
            piece->addComponent<TableTouch>().gameScript = &game;
        }
    }
    if (table.surface != nullptr) table.surface->addComponent<TableTouch>().gameScript = &game;
}

void WireArms(Game& game, const TableObjects& table) {
    for (int player = 0; player < 2; ++player) {
        SceneObject& root = *table.arms[player];
        auto& arm = root.addComponent<Arm>();
        arm.anim = root.getComponent<platform::Animator>();
        // Index 0 is white's arm root, so white is player 1.
        arm.isPlayer1 = player == 0;
        arm.hand = root.findDescendant("Hand");
        arm.foreArm = root.findDescendant("ForeArm");
        // The hand hangs kArmLift below the forearm's level, which the root carries.
        arm.handOffset = {0.0f, kArmLift, 0.0f};
        arm.gameScript = &game;
        game.arm[player] = &arm;
    }
}

}  // namespace

void WireTable(Game& game, const TableObjects& table) {
    game.whitePieces.assign(table.whitePieces.begin(), table.whitePieces.end());
    game.blackPieces.assign(table.blackPieces.begin(), table.blackPieces.end());
    game.cam = table.camera;
    game.camParent = table.camParent;
    game.lastMoveMarks = table.lastMove;
    WireSquares(game, table);
    WireArms(game, table);
}

}  // namespace varnel::game

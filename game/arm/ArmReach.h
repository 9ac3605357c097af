#pragma once

#include <array>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>

#include "game/arm/TableGeometry.h"

namespace varnel::game {

// The geometry of one robot arm: where its root must stand so that the hand meets a
// target at the right height, how far the forearm swings for a target, and where the
// arm puts pieces that leave the board. Pure arithmetic on the arm's scene values.
struct ArmReach {
    bool isPlayer1 = true;       // the arm of player 1 (white)
    glm::vec3 handOffset{0.0f};  // added to every target position
    glm::vec3 armOffset{0.0f};   // a second offset added to every target position
    glm::vec3 defaultPos{0.0f};  // rest position of the root
    std::array<std::string, 6> pieceNames{"Pawn", "Castle", "Knight", "Bishop", "Queen", "King"};
    std::array<float, 6> pieceYPos{0.055f, 0.055f, 0.055f, 0.055f, 0.072f, 0.07626f};
    float edge = kEdge;  // |z| of the board's edge, the scale of the reach angle

    // Hand height for a piece model's name; -1 when the name is not a piece name.
    float GetYPos(std::string_view pieceName) const;
    // Forearm reach angle in degrees for a target; depends on the target's z only.
    float GetAngleTo(const glm::vec3& pos) const;
    // The point beside the board, on the arm's own side, where the arm parks promoted pawns.
    glm::vec3 GetOffPos() const;
    // Root position that puts the hand pieceY above pos with the forearm at angleTo.
    glm::vec3 GetCalculatedPosition(const glm::vec3& pos, const glm::vec3& pieceY,
                                    float angleTo) const;
};

// Captured pieces stand in two rows of eight beside the board, on the capturing arm's side
// (white's taken pieces at x > 0, black's at x < 0), filled from the capturer's end of the
// board: the place on the table of the `index`-th piece of that colour taken (0 first).
glm::vec3 CapturedPiecePlace(bool whitePiece, int index);

}  // namespace varnel::game

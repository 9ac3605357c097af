/*
 * Works out how an arm must stand to reach a target: GetAngleTo gives the forearm angle, and
 * GetCalculatedPosition needs that same angle to set the root off from the target.
 * CapturedPiecePlace stands apart and lays out the taken pieces.
 */
#include "game/arm/ArmReach.h"

#include <algorithm>
#include <cmath>

#include "game/arm/TableGeometry.h"

namespace varnel::game {

namespace {
constexpr float kDegToRad = 3.1415927f / 180.0f;
}  // namespace

float ArmReach::GetYPos(std::string_view pieceName) const {
    for (std::size_t i = 0; i < pieceNames.size(); ++i) {
        if (pieceNames[i] == pieceName) return pieceYPos[i];
    }
    return -1.0f;
}

float ArmReach::GetAngleTo(const glm::vec3& pos) const {
    // r runs from 0 at z = edge to 1 at z = -edge, so white's angle goes from 0 to -45 degrees and
    // the other arm's from -45 to 0.
    const float r = (edge - pos.z) / (2.0f * edge);
    return isPlayer1 ? 45.0f * (0.0f - r) : -45.0f * (1.0f - r);
}

glm::vec3 ArmReach::GetOffPos() const {
    return {defaultPos.x > 0.0f ? kDropX : -kDropX, kTableTop, 0.0f};
}

glm::vec3 ArmReach::GetCalculatedPosition(const glm::vec3& pos, const glm::vec3& pieceY,
                                          float angleTo) const {
    const float a = std::fabs(angleTo) * kDegToRad;
    const float k = isPlayer1 ? -kReach : kReach;
    // (0, 0, k) turned by (360 - a) degrees about the vertical axis.
    const glm::vec3 reach{-k * std::sin(a), 0.0f, k * std::cos(a)};
    return pos + pieceY + handOffset + reach + armOffset;
}

glm::vec3 CapturedPiecePlace(bool whitePiece, int index) {
    const int row = std::min(index / 8, 1);
    // Index 9 gives row 1, slot 1. An index above 15 is held at the last place, so such pieces
    // would share it.
    const int slot = std::min(index - 8 * row, 7);
    const float side = whitePiece ? 1.0f : -1.0f;
    // Black captures from the far end (z > 0), white from the near end.
    const float z = side * (kEdge - kSquare * (static_cast<float>(slot) + 0.5f));
    return {side * (kCapturedRowX + kCapturedRowGap * static_cast<float>(row)), kTableTop, z};
}

}  // namespace varnel::game

// Check, checkmate, stalemate and the celebrations.
#include <cmath>

#include "game/arm/Arm.h"
#include "game/match/Game.h"
#include "game/match/MatchColors.h"
#include "game/match/Square.h"
#include "platform/core/scene.hpp"
#include "platform/core/tween.hpp"

namespace varnel::game {

namespace {
constexpr std::size_t kKingIndex = 12;
constexpr float kShakeAmount = -0.04f;
constexpr float kShakeSeconds = 0.15f;
constexpr double kPoseDelay = 0.5;
constexpr double kApplauseDelay = 0.25;
}  // namespace

bool Game::CheckForCheckMate() {
    checkmateSquare = nullptr;
    const bool white = abstractBoard->whiteTurnToMove();
    switch (abstractBoard->positionState()) {
        case ktPositionState::InPlay:
            return true;
        case ktPositionState::Check:
            ShowCheckmate();
            return true;
        case ktPositionState::Checkmate:
            ShowCheckmate();
            startRoutine(GameFinished(!white));
            return false;
        case ktPositionState::Stalemate:
            startRoutine(GameIsADraw());
            return false;
    }
    return true;
}

void Game::ShowCheckmate() {
    if (checkmateSound != nullptr) checkmateSound->play();
    checkmateSquare = GetKingSquare(currentPlayer == 0 ? blackPieces : whitePieces);
    if (checkmateSquare != nullptr) checkmateSquare->ShowCheckmate(true, true);
}

Square* Game::GetKingSquare(const std::vector<platform::SceneObject*>& pieces) const {
    return tablePieces.SquareOf(pieces.at(kKingIndex));
}

platform::Routine Game::GameFinished(bool player1Wins) {
    gameFinished = true;
    ForgetKeptMatch();
    co_await platform::waitSeconds(kPoseDelay);
    arm[player1Wins ? 0 : 1]->PlayWinAnim();
    arm[player1Wins ? 1 : 0]->StartTapping();

    trophy->transform().setLocalScale({0.0f, 0.0f, 0.0f});
    trophy->setActive(true);
    if (auto* plate = winnerName->object().getComponent<platform::Image>()) {
        plate->color = player1Wins ? kWhite : kBlack;
    }
    if (platform::SceneObject* child = winnerName->object().child(0)) {
        if (auto* text = child->getComponent<platform::Text>()) {
            text->color = player1Wins ? kBlack : kWhite;
            text->setText(SideName(player1Wins ? 0 : 1));
        }
    }
    winnerName->object().setActive(true);
    scene().tweens().scaleTo(*trophy, {1.0f, 1.0f, 1.0f, 0.5f, platform::Ease::OutBounce});
    ShakeCam();
    co_await platform::waitSeconds(kApplauseDelay);
    if (applauseSound != nullptr) applauseSound->play();
}

platform::Routine Game::GameIsADraw() {
    gameFinished = true;
    ForgetKeptMatch();
    handShake->setActive(true);
    ShakeCam();
    co_await platform::waitSeconds(kApplauseDelay);
    if (applauseSound != nullptr) applauseSound->play();
}

void Game::ShakeCam() {
    // The shake moves the camera's local position, so the line of sight is taken in the frame
    // of the rig it hangs from: the world forward points elsewhere once the rig is turned.
    platform::Vec3 dir = cam->transform().localRotation() * platform::Vec3{0.0f, 0.0f, 1.0f};
    const float length = glm::length(dir);
    dir = length > 0.00001f ? dir / length : platform::Vec3{0.0f};
    scene().tweens().shakePosition(
        *cam, {dir.x * kShakeAmount, dir.y * kShakeAmount, dir.z * kShakeAmount, kShakeSeconds});
}

}  // namespace varnel::game

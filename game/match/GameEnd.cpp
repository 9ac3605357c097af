// Check, checkmate, stalemate and the celebrations.
#include <cmath>

#include "game/arm/Arm.h"
#include "game/localization/Localization.h"
#include "game/match/Game.h"
#include "game/match/MatchColors.h"
#include "game/match/Square.h"
#include "platform/core/scene.hpp"
#include "platform/core/tween.hpp"

namespace varnel::game {

namespace {
// Index into the full whitePieces and blackPieces lists, not into the lists of models in play.
constexpr std::size_t kKingIndex = 12;
constexpr float kShakeAmount = -0.04f;
// Passed as the fourth value of the shake, after the three offsets.
constexpr float kShakeSeconds = 0.15f;
constexpr double kPoseDelay = 0.5;
constexpr double kApplauseDelay = 0.25;
constexpr platform::Color kDrawPlate{0.42f, 0.42f, 0.45f, 1.0f};  // neither side's colour
// Beyond the board's far edge and its frame, before the arms' rails.
constexpr float kPropDistance = 0.33f;
}  // namespace

// Runs after the rules board has taken the move but while currentPlayer still names the mover. The
// board's side to move is therefore the one in check, mated or stalemated.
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
            // The side to move has lost, so the flag is inverted: when white mates, white is false
            // here and GameFinished gets true, player 1 winning.
            startRoutine(GameFinished(!white, "checkmate wins"));
            return false;
        case ktPositionState::Stalemate:
            startRoutine(GameIsADraw("stalemate draw"));
            return false;
    }
    // Reached only for a state outside the four cases; the match then goes on.
    return true;
}

void Game::ShowCheckmate() {
    if (checkmateSound != nullptr) checkmateSound->play();
    // Picks the opponent of currentPlayer, so calling this after the turn has passed would mark
    // the wrong king.
    checkmateSquare = GetKingSquare(currentPlayer == 0 ? blackPieces : whitePieces);
    if (checkmateSquare != nullptr) checkmateSquare->ShowCheckmate(true, true);
}

Square* Game::GetKingSquare(const std::vector<platform::SceneObject*>& pieces) const {
    // A list with fewer than 13 entries makes at() throw.
    return tablePieces.SquareOf(pieces.at(kKingIndex));
}

// captionKey is read after the first wait, so its text must outlive the call; a string literal
// does.
platform::Routine Game::GameFinished(bool player1Wins, const char* captionKey) {
    gameFinished = true;
    ForgetKeptMatch();
    co_await platform::waitSeconds(kPoseDelay);
    arm[player1Wins ? 0 : 1]->PlayWinAnim();
    arm[player1Wins ? 1 : 0]->StartTapping();

    PlaceBesideBoard(*trophy);
    // Shrunk to nothing before it is shown, so that the tween below grows it from zero instead of
    // from full size.
    trophy->transform().setLocalScale({0.0f, 0.0f, 0.0f});
    trophy->setActive(true);
    const std::string& name = SideName(player1Wins ? 0 : 1);
    std::string caption = captionKey != nullptr ? Text(captionKey) : name;
    // Only the first "{name}" is replaced; a caption without it stays as it is.
    if (const auto at = caption.find("{name}"); at != std::string::npos)
        caption.replace(at, 6, name);
    ShowPlate(player1Wins ? kWhite : kBlack, player1Wins ? kBlack : kWhite, caption);
    scene().tweens().scaleTo(*trophy, {1.0f, 1.0f, 1.0f, 0.5f, platform::Ease::OutBounce});
    ShakeCam();
    co_await platform::waitSeconds(kApplauseDelay);
    if (applauseSound != nullptr) applauseSound->play();
}

platform::Routine Game::GameIsADraw(const char* captionKey) {
    gameFinished = true;
    ForgetKeptMatch();
    PlaceBesideBoard(*handShake);
    handShake->setActive(true);
    // Without a key the plate stays as it was and only the handshake shows.
    if (captionKey != nullptr) ShowPlate(kDrawPlate, kWhite, Text(captionKey));
    ShakeCam();
    co_await platform::waitSeconds(kApplauseDelay);
    if (applauseSound != nullptr) applauseSound->play();
}

void Game::ShowPlate(platform::Color back, platform::Color ink, const std::string& caption) {
    // A missing image, child or text is skipped, but winnerName itself must be set.
    if (auto* plate = winnerName->object().getComponent<platform::Image>()) plate->color = back;
    if (platform::SceneObject* child = winnerName->object().child(0)) {
        if (auto* text = child->getComponent<platform::Text>()) {
            text->color = ink;
            text->setText(caption);
        }
    }
    winnerName->object().setActive(true);
}

void Game::PlaceBesideBoard(platform::SceneObject& prop) {
    // The camera rig looks along +z from white's side and along -z from black's.
    const float far = camParent->transform().forward().z >= 0.0f ? kPropDistance : -kPropDistance;
    const platform::Vec3 at = prop.transform().position();
    // Centred in x with its height kept; with the camera looking along -z the prop lands at z =
    // -0.33.
    prop.transform().setPosition({0.0f, at.y, far});
}

std::string Game::Text(const std::string& key) const {
    return localization != nullptr ? localization->GetTextValue(key) : key;
}

void Game::ShakeCam() {
    // The shake moves the camera's local position, so the line of sight is taken in the frame
    // of the rig it hangs from: the world forward points elsewhere once the rig is turned.
    platform::Vec3 dir = cam->transform().localRotation() * platform::Vec3{0.0f, 0.0f, 1.0f};
    const float length = glm::length(dir);
    // A near-zero direction becomes zero, which avoids the division and leaves a shake without
    // movement.
    dir = length > 0.00001f ? dir / length : platform::Vec3{0.0f};
    // kShakeAmount is negative, so the offset points backwards: an unrotated camera gets (0, 0,
    // -0.04).
    scene().tweens().shakePosition(
        *cam, {dir.x * kShakeAmount, dir.y * kShakeAmount, dir.z * kShakeAmount, kShakeSeconds});
}

}  // namespace varnel::game

// The watch mode: a recorded game played by the arms, with pause, steps and three paces.
#include "chess/notation/ktAlgebraicMove.h"
#include "game/arm/Arm.h"
#include "game/match/Game.h"
#include "game/match/MatchColors.h"
#include "game/match/PlayerName.h"
#include "game/match/Square.h"
#include "platform/core/scene.hpp"

namespace varnel::game {

namespace {
const platform::Vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr double kWatchPause = 0.75;  // between one move's end and the next, at 1x
}  // namespace

void Game::StartWatching() {
    gameMode = GameMode::Watch;
    playerNameStrings = watched.names;  // the winner's plate and Ctrl+C's PGN name them too
    watchKinds_.clear();
    // One entry per move, 0 for no promotion. The kinds are kept apart from the moves because a
    // revert forgets the promotion choice, and stepping forward again after a step back still
    // needs it.
    for (const auto& move : watched.moves)
        watchKinds_.push_back(move->queened ? move->promotedTo : 0);
    camParent->transform().setRotation(platform::angleAxis(0.0f, kUp));
    SetPlayerName(kBlack, kWhite, watched.names[1], 1);
    gameFinished = false;
    watchPaused = false;
    watchSpeed = 1;
    scene().clock().setTimeScale(1.0f);
    if (speedCaption != nullptr) speedCaption->setText("1x");
    if (playPauseCaption != nullptr) playPauseCaption->setText(playPauseTexts[0]);
    if (watchControls != nullptr) watchControls->setActive(true);
    ContinueWatching();
}

// The number of moves on the board doubles as the place in the recording, so a take-back moves the
// place back without a second counter. While paused, nothing is started and the next move waits
// for a button.
void Game::ContinueWatching() {
    if (abstractBoard->moves().size() >= watched.moves.size()) {
        // The end of what was read: the result, and why the reading stopped if it did.
        std::string text = watched.result;
        if (!watched.problem.empty()) text += "\n" + watched.problem;
        if (platform::SceneObject* label = messageBox->findChild("Label")) {
            if (auto* t = label->getComponent<platform::Text>()) t->setText(text);
        }
        messageBox->setActive(true);
        return;
    }
    if (!watchPaused) startRoutine(WatchAfterPause());
}

platform::Routine Game::WatchAfterPause() {
    co_await platform::waitSeconds(kWatchPause);
    // Everything is tested again after the wait, as a pause, the end of the game or an arm
    // movement may have come in the meantime.
    if (!gameFinished && !watchPaused && !armBusy_) PlayWatchedMove();
}

void Game::PlayWatchedMove() {
    const std::size_t ply = abstractBoard->moves().size();
    if (ply >= watched.moves.size()) return;
    messageBox->setActive(false);
    const auto& move = watched.moves[ply];
    currentPlayer = abstractBoard->whiteTurnToMove() ? 0 : 1;
    // ShowPromotionOption reads this when the pawn arrives. Kind 5, the queen, stands in when the
    // move has no promotion, and is then not used.
    watchPromotion_ = watchKinds_[ply] != 0 ? watchKinds_[ply] : 5;
    // The banner of the mover: the name and the move as standard notation writes it.
    const std::string number = std::to_string(ply / 2 + 1) + (currentPlayer == 0 ? ". " : "... ");
    // Written before PlayMove, because the notation depends on the position the move is made from.
    // The number counts pairs: ply 4 gives "3. " and ply 5 gives "3... ".
    const std::string san = ktAlgebraicMove(*abstractBoard, *move, watchKinds_[ply]);
    SetPlayerName(currentPlayer == 0 ? kWhite : kBlack, currentPlayer == 0 ? kBlack : kWhite,
                  watched.names[currentPlayer] + "  " + number + san, currentPlayer);
    playerNames[currentPlayer]->ShowName();
    PlayMove(move);
}

void Game::WatchPlayPause() {
    if (gameMode != GameMode::Watch || gameFinished) return;
    watchPaused = !watchPaused;
    if (playPauseCaption != nullptr) playPauseCaption->setText(playPauseTexts[watchPaused ? 1 : 0]);
    if (!watchPaused && !armBusy_) {
        // A wait begun before the pause may still be running; without this, pausing and resuming
        // within 0.75 seconds would leave two waits. With the arm busy no restart is made here.
        stopAllRoutines();
        ContinueWatching();
    }
}

void Game::WatchStepForward() {
    if (gameMode != GameMode::Watch || gameFinished || armBusy_) return;
    // Pausing first means that ContinueWatching, once the stepped move is done, does not play on
    // by itself.
    if (!watchPaused) WatchPlayPause();
    stopAllRoutines();
    PlayWatchedMove();
}

void Game::WatchStepBack() {
    // Both tests on running work matter: a step back during an arm movement or an unfinished
    // take-back would revert the board while the pieces are still on their way.
    if (gameMode != GameMode::Watch || gameFinished || armBusy_ || movesToTakeBack_ > 0) return;
    if (abstractBoard->moves().empty()) return;
    if (!watchPaused) WatchPlayPause();
    stopAllRoutines();
    // The box may be showing the result from the end of the recording, which no longer fits once a
    // move is taken back.
    messageBox->setActive(false);
    if (checkmateSquare != nullptr) checkmateSquare->ShowCheckmate(false, true);
    checkmateSquare = nullptr;
    // Always a single half-move here, and FinishedTakingBack counts it down to 0 and returns to
    // ContinueWatching.
    movesToTakeBack_ = 1;
    TakeBackOneMove();
}

void Game::WatchSpeed() {
    if (gameMode != GameMode::Watch) return;
    // Cycles 1, 2, 4 and back to 1.
    watchSpeed = watchSpeed >= 4 ? 1 : watchSpeed * 2;
    scene().clock().setTimeScale(static_cast<float>(watchSpeed));
    if (speedCaption != nullptr) speedCaption->setText(std::to_string(watchSpeed) + "x");
}

}  // namespace varnel::game

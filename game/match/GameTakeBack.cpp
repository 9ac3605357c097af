// Taking moves back on the table: the rules board reverts, the arms carry the pieces back.
#include <algorithm>

#include "game/arm/Arm.h"
#include "game/match/Game.h"
#include "game/match/Square.h"
#include "platform/core/scene.hpp"

namespace varnel::game {

namespace {
constexpr std::size_t kKingIndex = 12;
}  // namespace

// Lands on the player's turn in one-player mode: after three half-moves with the player as side 0,
// side 1 is to move and 1 is taken back, while after four it is 2. In other modes a single move
// goes.
std::size_t Game::MovesToTakeBack() const {
    if (gameMode != GameMode::OnePlayer) return 1;
    // With the player to move, the computer has replied.
    const int toMove = abstractBoard->whiteTurnToMove() ? 0 : 1;
    return toMove == playerSide ? 2 : 1;
}

bool Game::CanTakeBack() const {
    if (gameFinished || gameMode == GameMode::MultiPlayer || promotionPending_) return false;
    // Keeps TakeBackOneMove from asking an empty list for its last move, for instance when only
    // the computer's opening move has been played and 2 are needed.
    return abstractBoard != nullptr && abstractBoard->moves().size() >= MovesToTakeBack();
}

void Game::TakeBackPressed() {
    if (!CanTakeBack() || takeBackWaiting_ || movesToTakeBack_ > 0) {
        Log("Take-back ignored, there is nothing to take back now");
        return;
    }
    if (armBusy_) {
        // While this flag is set further presses are ignored, so repeated presses during one arm
        // movement lead to one take-back.
        takeBackWaiting_ = true;  // FinishedMove starts it
        return;
    }
    StartTakeBack();
}

void Game::StartTakeBack() {
    takeBackWaiting_ = false;
    // Stopped before the board is touched, since a running search still works on that same board.
    if (chessEngine != nullptr) chessEngine->StopThreadIfRunning();
    stopAllRoutines();  // the computer's delayed reply, the wait of a camera turn
    HighlightPieces(false);
    ClearSelectedMoves();
    selectedSquare = nullptr;
    animateCircle = false;
    moveUnderWay_ = false;
    if (checkmateSquare != nullptr) checkmateSquare->ShowCheckmate(false, true);
    checkmateSquare = nullptr;
    // Must be set before the first revert, which would flip the side to move and change a 2 into a
    // 1.
    movesToTakeBack_ = MovesToTakeBack();
    TakeBackOneMove();
}

// Starts one step and returns; the arm does the carrying, and FinishedTakingBack either starts the
// next step or ends the take-back.
void Game::TakeBackOneMove() {
    const std::shared_ptr<ktSimpleMove> move = abstractBoard->moves().back();
    abstractBoard->revert();  // also forgets a promotion choice
    currentPlayer = abstractBoard->whiteTurnToMove() ? 0 : 1;
    Arm& mover = *arm[currentPlayer];
    auto back = tablePieces.TakeBack(*move, mover.GetOffPos());
    retiredPiece_ = back.retired;
    armBusy_ = true;
    mover.MakeMove(back.carries, false);
}

void Game::FinishedTakingBack() {
    if (retiredPiece_ != nullptr) {
        for (auto* side : {&currentWhitePieces, &currentBlackPieces})
            side->erase(std::remove(side->begin(), side->end(), retiredPiece_), side->end());
        scene().destroy(*retiredPiece_);
        retiredPiece_ = nullptr;
    }
    if (--movesToTakeBack_ > 0) {
        TakeBackOneMove();
        return;
    }
    // Taking back a reply to a check restores that check, so the king's square is marked again.
    if (abstractBoard->isChecked(abstractBoard->whiteTurnToMove())) {
        checkmateSquare =
            tablePieces.SquareOf((currentPlayer == 0 ? whitePieces : blackPieces).at(kKingIndex));
        if (checkmateSquare != nullptr) checkmateSquare->ShowCheckmate(true, true);
    }
    startRoutine(SwitchPlayer(true, currentPlayer));
}

}  // namespace varnel::game

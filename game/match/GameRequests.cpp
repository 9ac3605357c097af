// What the players may ask of a local match besides moves: taking moves back (the rules board
// reverts, the arms carry the pieces back), resigning, claiming a draw.
#include <algorithm>

#include "game/arm/Arm.h"
#include "game/match/Game.h"
#include "game/match/Square.h"
#include "platform/core/scene.hpp"

namespace varnel::game {

namespace {
// The king's slot in both whitePieces and blackPieces, used to find the square to mark when a side
// is in check.
constexpr std::size_t kKingIndex = 12;
}  // namespace

// One-player mode goes back to the player's own turn. With the player as side 0, after e2e4 e7e5
// side 0 is to move, so 2 moves go; while the computer still owes its reply, 1 does. If the
// computer opened as side 0 and nothing else was played, the answer is 2 with one move on the
// board, and CanTakeBack refuses.
std::size_t Game::MovesToTakeBack() const {
    if (gameMode != GameMode::OnePlayer) return 1;
    // With the player to move, the computer has replied.
    const int toMove = abstractBoard->whiteTurnToMove() ? 0 : 1;
    return toMove == playerSide ? 2 : 1;
}

bool Game::CanTakeBack() const {
    if (!CanResign() || promotionPending_) return false;
    // The null test comes first because MovesToTakeBack reads the board in one-player mode. The
    // size test also guarantees that TakeBackOneMove finds a last move each time it runs.
    return abstractBoard != nullptr && abstractBoard->moves().size() >= MovesToTakeBack();
}

void Game::TakeBackPressed() {
    if (!CanTakeBack() || waitingRequest_ != Request::None || movesToTakeBack_ > 0) {
        Log("Take-back ignored, there is nothing to take back now");
        return;
    }
    RunRequest(Request::TakeBack);
}

// A request made while an arm moves is parked in a single slot. The press handlers refuse new
// requests while that slot is filled, so a parked one is not overwritten.
void Game::RunRequest(Request request) {
    if (armBusy_) {
        waitingRequest_ = request;  // FinishedMove runs it
        return;
    }
    if (request == Request::TakeBack) StartTakeBack();
    if (request == Request::Resign) {
        StopTurn();
        // Against the computer the player's side resigns even when the computer is to move; with
        // two players it is the side to move. Side 1 is Black, so GameFinished gets true when
        // Black resigns.
        const int resigning = gameMode == GameMode::OnePlayer ? playerSide : currentPlayer;
        startRoutine(GameFinished(resigning == 1));
    }
}

void Game::StopTurn() {
    // The search has the board to itself until this returns, so it must come before any revert.
    if (chessEngine != nullptr) chessEngine->StopThreadIfRunning();
    stopAllRoutines();  // the computer's delayed reply, the wait of a camera turn
    drag_.End();
    HighlightPieces(false);
    // ClearSelection would not do here, since it turns the rings of the movable pieces back on.
    ClearSelectedMoves();
    selectedSquare = nullptr;
    animateCircle = false;
    moveUnderWay_ = false;
}

void Game::StartTakeBack() {
    StopTurn();
    if (checkmateSquare != nullptr) checkmateSquare->ShowCheckmate(false, true);
    checkmateSquare = nullptr;
    // Counted once, before the first revert, because each revert changes the side to move and with
    // it the answer.
    movesToTakeBack_ = MovesToTakeBack();
    TakeBackOneMove();
}

bool Game::CanResign() const {
    return !gameFinished && (gameMode == GameMode::OnePlayer || gameMode == GameMode::TwoPlayer);
}

void Game::ResignPressed() {
    if (!CanResign() || waitingRequest_ != Request::None || movesToTakeBack_ > 0) {
        Log("Resignation ignored, no local match runs");
        return;
    }
    RunRequest(Request::Resign);
}

// Unlike a resignation, a claim is not parked for later: with the arm busy it is refused, so it is
// judged on a position that has settled on the table.
bool Game::CanClaimDraw() const {
    if (!CanResign() || armBusy_ || promotionPending_ || IsComputersTurn()) return false;
    return abstractBoard->threefoldRepetition() || abstractBoard->fiftyMoveRule();
}

void Game::ClaimDrawPressed() {
    if (!CanClaimDraw() || movesToTakeBack_ > 0) {
        Log("Draw claim ignored, the position allows none");
        return;
    }
    // StopTurn cancels all routines, so it has to run before the draw routine starts or it would
    // cancel that one too.
    StopTurn();
    startRoutine(GameIsADraw());
}

void Game::TakeBackOneMove() {
    // Holding its own shared pointer keeps the move alive after the board drops it, as the table
    // still needs it below.
    const std::shared_ptr<ktSimpleMove> move = abstractBoard->moves().back();
    abstractBoard->revert();  // also forgets a promotion choice
    MarkLastMove();
    // After the revert the side to move is the one that made the move, so its own arm carries the
    // pieces back.
    currentPlayer = abstractBoard->whiteTurnToMove() ? 0 : 1;
    Arm& mover = *arm[currentPlayer];
    auto back = tablePieces.TakeBack(*move, mover.GetOffPos());
    retiredPiece_ = back.retired;
    armBusy_ = true;
    mover.MakeMove(back.carries, false);
}

void Game::FinishedTakingBack() {
    if (retiredPiece_ != nullptr) {
        // The piece leaves both lists before it is destroyed, so neither keeps a pointer to a dead
        // object.
        for (auto* side : {&currentWhitePieces, &currentBlackPieces})
            side->erase(std::remove(side->begin(), side->end(), retiredPiece_), side->end());
        scene().destroy(*retiredPiece_);
        retiredPiece_ = nullptr;
    }
    // With two moves to take back, the first finish leaves 1 and starts the second; the next
    // leaves 0 and goes on to hand over the turn.
    if (--movesToTakeBack_ > 0) {
        TakeBackOneMove();
        return;
    }
    // The mark was cleared when the take-back started, but the restored position may itself be a
    // check, so it is set anew.
    if (abstractBoard->isChecked(abstractBoard->whiteTurnToMove())) {
        checkmateSquare =
            tablePieces.SquareOf((currentPlayer == 0 ? whitePieces : blackPieces).at(kKingIndex));
        if (checkmateSquare != nullptr) checkmateSquare->ShowCheckmate(true, true);
    }
    if (gameMode == GameMode::Watch) {
        ContinueWatching();
    } else {
        startRoutine(SwitchPlayer(true, currentPlayer));
    }
}

}  // namespace varnel::game

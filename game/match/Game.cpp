/*
 * Runs a match as a chain of turns. SwitchPlayer opens a turn, collects the legal moves and either
 * asks the engine or lets the local player choose; PlayMove enters the move on abstractBoard at
 * once and gives the models to an arm; the arm's FinishedMove closes the turn and starts the next
 * one. While the arm works, the rules board is therefore a move ahead of the table, and
 * currentPlayer still names the mover. gameFinished breaks the chain, and BackButtonPressed stops
 * whatever is running before ResetBoard sets the pieces up again.
 */
#include "game/match/Game.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "chess/logic/ktGlobal.h"
#include "game/arm/Arm.h"
#include "game/match/MatchColors.h"
#include "game/match/PlayerName.h"
#include "game/match/Square.h"
#include "platform/core/scene.hpp"
#include "platform/core/settings_keys.hpp"
#include "platform/core/tween.hpp"

namespace varnel::game {

namespace {

const platform::Vec3 kUp{0.0f, 1.0f, 0.0f};

constexpr std::array<std::uint8_t, 4> kSearchDepths{1, 2, 3, 4};
constexpr double kCameraTurnSeconds = 0.75;
constexpr double kComputerMoveDelay = 0.75;
// Pulse speeds are in radians per second: 14.5 gives one beat in about 0.43 s, 12 one in about
// 0.52 s.
constexpr float kCirclePulseSpeed = 14.5f;
constexpr float kOptionPulseSpeed = 12.0f;
// Progress per second, so a turn takes 1 / 1.33 = 0.752 s, close to kCameraTurnSeconds. Change the
// two together, or the next turn opens well before or after the camera settles.
constexpr float kCameraTurnSpeed = 1.33f;
constexpr double kNoticeSeconds = 1.5;

void SetImageColor(platform::SceneObject& object, platform::Color c) {
    if (auto* image = object.getComponent<platform::Image>()) image->color = c;
}

}  // namespace

// ---- creation and reset -------------------------------------------------------------------

void Game::onStart() {
    std::vector<platform::SoundSource*> sources;
    for (const auto& c : object().components()) {
        if (auto* s = dynamic_cast<platform::SoundSource*>(c.get())) sources.push_back(s);
    }
    // The sources are told apart only by their order among the object's components, so putting
    // another one in front shifts the roles. A missing source leaves its pointer null.
    checkmateSound = !sources.empty() ? sources[0] : nullptr;
    applauseSound = sources.size() > 1 ? sources[1] : nullptr;
    emojiSound = sources.size() > 2 ? sources[2] : nullptr;

    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            Square* square = allSquares.at(8 * i + j);
            squares[i][j] = square;
            // emplace keeps the first square of a repeated name; the later one stays in squares
            // but cannot be found by name.
            if (!squareLookup.emplace(square->object().name(), square).second) {
                Log("Game: repeated square name " + square->object().name());
            }
        }
    }
    // GetSquare goes through squareLookup, so the table has to be filled before this loop. The
    // entries follow the numbering of ktGlobal::SquareNames, not that of allSquares.
    for (std::uint8_t n = 0; n < 64; ++n) tablePieces.squares.push_back(&GetSquare(n));
    ResetBoard();
}

void Game::ResetBoard() {
    drag_.End();  // before the copies it may hold go
    const auto destroyCopies = [this](const std::vector<platform::SceneObject*>& current,
                                      const std::vector<platform::SceneObject*>& originals) {
        // A piece in play that is not among the originals is a copy made for a promotion. It must
        // be destroyed before the current lists are overwritten, since they are what this search
        // goes by.
        for (platform::SceneObject* node : current) {
            if (std::find(originals.begin(), originals.end(), node) == originals.end())
                scene().destroy(*node);
        }
    };
    destroyCopies(currentWhitePieces, whitePieces);
    destroyCopies(currentBlackPieces, blackPieces);
    currentWhitePieces = whitePieces;
    currentBlackPieces = blackPieces;

    currentPlayer = 0;
    abstractBoard = std::make_shared<ktBoard>();
    // The new board has no moves yet, so this hides the marks of the previous match.
    MarkLastMove();

    tablePieces.Reset();
    for (Square* square : allSquares) {
        if (square->defaultPiece == nullptr) continue;
        const platform::Vec3 p = square->Position();
        platform::Transform& piece = square->defaultPiece->transform();
        piece.setPosition({p.x, 0.0f, p.z});
        // The two armies face each other.
        piece.setRotation(platform::angleAxis(p.z < 0.0f ? 0.0f : 180.0f, kUp));
    }
}

// ---- the turn cycle -----------------------------------------------------------------------

void Game::StartGame() {
    switch (gameMode) {
        case GameMode::OnePlayer:
            // Only banner 1 is filled here; SwitchPlayer fills banner 0 when it opens the first
            // turn.
            SetPlayerName(kBlack, kWhite, SideName(1), 1);
            break;
        case GameMode::MultiPlayer:
            if (GetIsServer()) {
                SetPlayerName(kBlack, kWhite, playerNameStrings[1], 1);
            } else {
                SetPlayerName(kWhite, kBlack, playerNameStrings[0], 1);
            }
            EnableEmojis(true);
            break;
        case GameMode::TwoPlayer:
        case GameMode::Watch:  // started by StartWatching
            break;
    }
    // The board is seen from the local player's side.
    const bool client = gameMode == GameMode::MultiPlayer && !GetIsServer();
    const bool playsBlack = gameMode == GameMode::OnePlayer && playerSide == 1;
    FaceSide(client || playsBlack ? 1 : 0);

    // SwitchPlayer gives up when gameFinished is set, so the flags of the last match are cleared
    // before the routine is started.
    gameFinished = false;
    moveUnderWay_ = false;
    promotionPending_ = false;
    heldBackText_.reset();
    // A continued match goes on with the side to move.
    startRoutine(SwitchPlayer(false, abstractBoard->whiteTurnToMove() ? 0 : 1));

    int difficulty = settings != nullptr ? settings->getInt(platform::settings_keys::kDifficulty,
                                                            kDefaultDifficulty)
                                         : kDefaultDifficulty;
    // Only the menu writes the setting (0..3); anything else counts as never set.
    if (difficulty < 0 || difficulty >= static_cast<int>(kSearchDepths.size()))
        difficulty = kDefaultDifficulty;
    // The setting is an index into the depths: 0 gives depth 1 and 3 gives depth 4.
    if (chessEngine != nullptr) chessEngine->SetSearchDepth(kSearchDepths[difficulty]);
}

// Opens the turn of `player`. With `animate` a two-player match first turns the camera to that
// side and waits for it; the other modes go on at once.
platform::Routine Game::SwitchPlayer(bool animate, int player) {
    if (animate && gameMode == GameMode::TwoPlayer) {
        camTimer = 0.0f;
        // Black to move turns the view from 0 to 180 degrees, white from 180 back to 0. onUpdate
        // does the turning while camTimer is below 1.
        camRotFrom = player == 1 ? 0.0f : 180.0f;
        camRotTo = player == 1 ? 180.0f : 0.0f;
        co_await platform::waitSeconds(kCameraTurnSeconds);
    }
    // The match may have ended during the wait; going on would open a turn in a finished game.
    if (gameFinished) co_return;

    currentPlayer = player;
    // The side comes from the rules board, which PlayMove has already moved on, so it has to agree
    // with `player` here.
    legalMoves = abstractBoard->findStrictLegalMoves(abstractBoard->whiteTurnToMove());
    moveUnderWay_ = false;

    int shown = 0;
    switch (gameMode) {
        case GameMode::OnePlayer:
            SetPlayerName(kWhite, kBlack, SideName(0), 0);
            shown = currentPlayer;
            break;
        case GameMode::TwoPlayer:
            SetPlayerName(currentPlayer == 0 ? kWhite : kBlack,
                          currentPlayer == 0 ? kBlack : kWhite, playerNameStrings[currentPlayer],
                          0);
            // Both players share banner 0, which is recoloured and renamed at each turn.
            shown = 0;
            break;
        case GameMode::MultiPlayer:
            if (GetIsServer()) {
                SetPlayerName(kWhite, kBlack, playerNameStrings[0], 0);
                shown = currentPlayer;
            } else {
                SetPlayerName(kBlack, kWhite, playerNameStrings[1], 0);
                // Banner 0 belongs to the local player. On the client that is black: with black to
                // move, 1 - 1 = 0 shows the own banner, and with white to move 1 - 0 = 1 shows the
                // opponent's.
                shown = 1 - currentPlayer;
            }
            break;
        case GameMode::Watch:  // passes no turns
            break;
    }
    playerNames[shown]->ShowName();

    circleTimer = 0.0f;
    animateCircle = true;
    if (IsComputersTurn()) {
        chessEngine->MakeMove(
            *abstractBoard, currentPlayer == 0,
            [this](const std::shared_ptr<ktSimpleMove>& move) { DoComputerMove(move); });
        // The engine answers through the callback, so the highlighting below is left out and the
        // person cannot be offered the computer's pieces.
        co_return;
    }
    if (!IsMultiplayerAndNotPlayersTurn()) {
        HighlightPieces(true);
    } else if (heldBackText_ && !heldBackText_->IsPromotionChoice()) {
        // A move of the remote side that was held back can be played now that its turn is open; a
        // promotion choice stays held. The copy lets heldBackText_ be emptied first, so the same
        // text is not applied again on a later turn.
        const MoveText text = *heldBackText_;
        heldBackText_.reset();
        ApplyRemoteText(text);
    }
}

void Game::DoComputerMove(const std::shared_ptr<ktSimpleMove>& move) {
    startRoutine(DelayedComputerMove(move));
}

// Takes the pointer by value because the routine outlives the call that started it, and a
// reference could dangle after the wait.
platform::Routine Game::DelayedComputerMove(std::shared_ptr<ktSimpleMove> move) {
    co_await platform::waitSeconds(kComputerMoveDelay);
    if (abstractBoard->verifyLegality(move)) {
        PlayMove(move);
        co_return;
    }
    // A move the rules board rejects is taken off the engine's list and the first one left is
    // tried after another delay. Each further try removes its own entry, so the search for a legal
    // move comes to an end.
    auto& candidates = chessEngine->Moves();
    candidates.erase(std::remove(candidates.begin(), candidates.end(), move), candidates.end());
    if (candidates.empty()) {
        startRoutine(GameFinished(playerSide == 0));
    } else {
        DoComputerMove(candidates.front());
    }
}

void Game::PlayMove(const std::shared_ptr<ktSimpleMove>& move) {
    if (checkmateSquare != nullptr) checkmateSquare->ShowCheckmate(false, true);
    animateCircle = false;
    currentMove = move;
    // The board must have the move before MarkLastMove runs, which reads the last entry of the
    // move list.
    abstractBoard->move(move);
    MarkLastMove();
    moveUnderWay_ = true;
    // Set before the arm starts and cleared in FinishedMove, so the flag covers the whole time the
    // models are on their way.
    armBusy_ = true;
    arm[currentPlayer]->MakeMove(tablePieces.Play(*move), move->queened);
}

void Game::FinishedMove() {
    armBusy_ = false;
    // The order matters: moves still being taken back come first, then a request that waited for
    // the arm, and only with neither of them does play go on.
    if (movesToTakeBack_ > 0) {
        FinishedTakingBack();
    } else if (waitingRequest_ != Request::None) {
        // std::exchange empties the slot before the request runs, so a new request stored from
        // inside RunRequest is not wiped afterwards.
        RunRequest(std::exchange(waitingRequest_, Request::None));
    } else if (!gameFinished && CheckForCheckMate()) {
        if (gameMode == GameMode::Watch) {
            ContinueWatching();
        } else {
            // The mover's number flips from 0 to 1 or back; currentPlayer itself changes only once
            // SwitchPlayer has finished its camera wait.
            startRoutine(SwitchPlayer(true, 1 - currentPlayer));
        }
    }
}

// Called by the arm in the middle of a promotion, while currentPlayer and currentMove still belong
// to the mover. Being in the current list but not among the originals is what lets ResetBoard find
// the copy and destroy it.
void Game::AddToCurrentPieces(platform::SceneObject& t) {
    (currentPlayer != 0 ? currentBlackPieces : currentWhitePieces).push_back(&t);
    tablePieces.Promote(t, currentMove->to);
}

void Game::MarkLastMove() {
    const auto& moves = abstractBoard->moves();
    for (std::size_t end = 0; end < lastMoveMarks.size(); ++end) {
        platform::SceneObject* mark = lastMoveMarks[end];
        if (mark == nullptr) continue;
        // Both marks are hidden when there is no last move. Otherwise entry 0 goes to the square
        // the move left and the other to the square it reached.
        mark->setActive(!moves.empty());
        if (moves.empty()) continue;
        const std::uint8_t square = end == 0 ? moves.back()->from : moves.back()->to;
        mark->transform().setPosition(SquareAt(square).Position());
    }
}

Square& Game::GetSquare(std::uint8_t n) {
    return SquareAt(n);
}

Square& Game::SquareAt(std::uint8_t n) const {
    // Goes from number to name to square, so the scene's square names must match
    // ktGlobal::SquareNames. Both lookups use at(), which throws on a number out of range or an
    // unknown name.
    return *squareLookup.at(std::string(ktGlobal::SquareNames.at(n)));
}

void Game::FaceSide(int player) {
    camTimer = 1.0f;  // a turn under way would carry on from here
    camParent->transform().setRotation(platform::angleAxis(player == 1 ? 180.0f : 0.0f, kUp));
}

void Game::SetPlayerName(platform::Color backColor, platform::Color textColor,
                         const std::string& text, int index) {
    PlayerName& banner = *playerNames[index];
    SetImageColor(banner.rect->object(), backColor);
    banner.text->color = textColor;
    banner.SetText(text);
}

const std::string& Game::SideName(int side) const {
    const bool swapped = gameMode == GameMode::OnePlayer && playerSide == 1;
    // Entry 0 of the names stays with the person in a one-player match: when they play black,
    // SideName(1) gives entry 0 and SideName(0) entry 1.
    return playerNameStrings[swapped ? 1 - side : side];
}

bool Game::IsComputersTurn() const {
    return gameMode == GameMode::OnePlayer && currentPlayer != playerSide;
}

bool Game::GetIsServer() const {
    // Without a network manager the answer is false, so the multiplayer branches then take the
    // client's side.
    return networkManager != nullptr && networkManager->IsServer();
}

bool Game::IsMultiplayerAndNotPlayersTurn() const {
    if (gameMode != GameMode::MultiPlayer) return false;
    return !IsLocalPlayer(currentPlayer);
}

bool Game::IsLocalPlayer(int player) const {
    // The server plays white (0) and the client black (1), which is also how StartGame picks the
    // view.
    return GetIsServer() ? player == 0 : player == 1;
}

// ---- leaving ------------------------------------------------------------------------------

void Game::BackButtonPressed() {
    if (menuScript != nullptr && menuScript->IsShowing()) {
        menuScript->BackButtonPressed();
    } else {
        // Leaving through the back control ends the match; a pause keeps it stored.
        if (!std::exchange(matchKept_, false)) ForgetKeptMatch();
        // The search and the routines stop before anything is reset; otherwise a delayed computer
        // move or turn change could land on the fresh board.
        if (chessEngine != nullptr) chessEngine->StopThreadIfRunning();
        stopAllRoutines();
        // stopAllRoutines also ended the routine that would have hidden a notice, so the held text
        // is dropped here and the notice is switched off in the loop below.
        heldNotice_.clear();
        for (platform::SceneObject* o :
             {thinkingBar, thinkingFrame, trophy, messageBox, handShake, notice}) {
            if (o != nullptr) o->setActive(false);
        }
        if (winnerName != nullptr) winnerName->object().setActive(false);
        EndPromotionChoice();
        gameFinished = true;
        // The arms let go of their pieces before ResetBoard, which destroys promotion copies and
        // puts the originals back on their squares.
        arm[0]->ResetArm();
        arm[1]->ResetArm();
        if (checkmateSquare != nullptr) checkmateSquare->ShowCheckmate(false, true);
        HighlightPieces(false);
        ClearSelectedMoves();
        animateCircle = false;
        selectedSquare = nullptr;
        moveUnderWay_ = false;
        heldBackText_.reset();
        // The reset arms have dropped their plans, so the state that FinishedMove would have
        // worked off is cleared by hand.
        armBusy_ = false;
        waitingRequest_ = Request::None;
        movesToTakeBack_ = 0;
        retiredPiece_ = nullptr;             // a copy in play: the reset destroys it
        scene().clock().setTimeScale(1.0f);  // a watched game may have run faster
        if (watchControls != nullptr) watchControls->setActive(false);
        ResetBoard();
        EnableEmojis(false);
        // The menu is seen from white's side, without the banners of the match it replaces.
        FaceSide(0);
        for (PlayerName* banner : playerNames) {
            if (banner != nullptr) banner->HideNow();
        }
        if (networkManager != nullptr) networkManager->ShowInterstitial(true);
    }
    if (gameMode == GameMode::MultiPlayer && networkManager != nullptr)
        networkManager->OnLobbyLeft();
}

void Game::LeaveGame(const std::string& message) {
    HoldNotice(std::string());
    // Keeps FinishedMove from starting another turn and makes a SwitchPlayer still waiting for the
    // camera give up. The board and the arms stay as they are until the back control clears them.
    gameFinished = true;
    EnableEmojis(false);
    if (checkmateSquare != nullptr) checkmateSquare->ShowCheckmate(false, true);
    drag_.End();
    HighlightPieces(false);
    ClearSelectedMoves();
    EndPromotionChoice();  // the opponent is gone: a choice would go nowhere
    if (platform::SceneObject* label = messageBox->findChild("Label")) {
        if (auto* text = label->getComponent<platform::Text>()) text->setText(message);
    }
    messageBox->setActive(true);
}

void Game::onApplicationQuit() {
    KeepMatch();
    if (chessEngine != nullptr) chessEngine->StopThreadIfRunning();
}

// ---- per frame ----------------------------------------------------------------------------

void Game::onUpdate() {
    // Escape (also the phone's back key) is the match screen's back control; over the menu, the
    // menu takes it.
    if (scene().input().keyPressed(platform::Key::Escape) &&
        (menuScript == nullptr || !menuScript->IsShowing()))
        BackButtonPressed();
    // Ctrl+C: the match for any chess program.
    if (scene().input().controlChordPressed(platform::Key::C) && abstractBoard) {
        const bool copied = scene().system().setClipboardText(MatchAsPgn());
        Log(copied ? "Copied the match as PGN" : "The clipboard could not be written");
        ShowNotice(Text(copied ? "game copied" : "clipboard failed"));
    }
    // The controls disappear while a request waits for the arm or moves are being taken back, so a
    // second request cannot be made on top of the first.
    const bool idle = waitingRequest_ == Request::None && movesToTakeBack_ == 0;
    const std::pair<platform::SceneObject*, bool> controls[] = {{takeBackButton, CanTakeBack()},
                                                                {resignButton, CanResign()},
                                                                {claimDrawButton, CanClaimDraw()}};
    for (const auto& [control, offered] : controls) {
        if (control != nullptr) control->setActive(offered && idle);
    }
    const float dt = scene().clock().deltaTime();
    if (animateCircle) {
        circleTimer += kCirclePulseSpeed * dt;
        // The scale swings between 0.92 and 1.00, and only across the board; the height stays at
        // 1.
        const float s = 0.96f + 0.04f * std::sin(circleTimer);
        circleScale = {s, 1.0f, s};
    }
    if (animateOptions) {
        optionTimer += kOptionPulseSpeed * dt;
        // Swings between 0.90 and 1.00.
        const float s = 0.95f + 0.05f * std::sin(optionTimer);
        for (platform::UiRect* button : optionButtons)
            button->transform().setLocalScale({s, s, 1.0f});
    }
    if (camTimer < 1.0f) {
        // The clamp makes the last step land exactly on 1, so the camera ends at camRotTo itself
        // and this block then stays idle until the next turn.
        camTimer = std::min(1.0f, std::max(0.0f, camTimer + kCameraTurnSpeed * dt));
        const float turn = platform::ease(platform::Ease::InOutSine, camTimer);
        camParent->transform().setRotation(
            platform::angleAxis(camRotFrom + (camRotTo - camRotFrom) * turn, kUp));
    }
    if (gameMode == GameMode::MultiPlayer) AnimateEmojis(dt);
}

void Game::SetNoticeText(const std::string& text) {
    // `notice` must not be null here; ShowNotice and HoldNotice check it before they call or start
    // anything that leads to this point.
    if (platform::SceneObject* label = notice->findChild("Label")) {
        if (auto* t = label->getComponent<platform::Text>()) t->setText(text);
    }
    notice->setActive(true);
}

void Game::ShowNotice(const std::string& text) {
    if (notice == nullptr) return;
    SetNoticeText(text);
    // The hide routine of an earlier notice has to go: with one shown 1 s ago, it would take the
    // new text away after only 0.5 s.
    stopRoutine(noticeRoutine_);
    noticeRoutine_ = startRoutine(HideNotice());
}

platform::Routine Game::HideNotice() {
    co_await platform::waitSeconds(kNoticeSeconds);
    // A passing notice may have covered a held one; in that case the held text comes back instead
    // of the notice closing.
    if (heldNotice_.empty())
        notice->setActive(false);
    else
        SetNoticeText(heldNotice_);
}

void Game::HoldNotice(const std::string& text) {
    if (text.empty() && heldNotice_.empty()) return;  // a passing notice stays for its moment
    // Stored before any display work, because HideNotice reads it when a passing notice runs out.
    heldNotice_ = text;
    if (notice == nullptr) return;
    // A held text replaces a passing notice at once, and without this stop the old routine would
    // still fire later.
    stopRoutine(noticeRoutine_);
    if (text.empty())
        notice->setActive(false);
    else
        SetNoticeText(text);
}

void Game::Log(const std::string& line) {
    scene().log().write(line);
}

}  // namespace varnel::game

// Touch selection, the promotion choice and the move text of online play.
#include <algorithm>
#include <ctime>

#include "chess/notation/ktPgn.h"
#include "game/arm/Arm.h"
#include "game/match/Game.h"
#include "game/match/MatchColors.h"
#include "game/match/Square.h"
#include "platform/core/scene.hpp"

namespace varnel::game {

namespace {
// Piece arrays: [8] a rook, [10] a bishop, [14] a knight, [15] the queen.
constexpr std::size_t kRookModel = 8;
constexpr std::size_t kBishopModel = 10;
constexpr std::size_t kKnightModel = 14;
constexpr std::size_t kQueenModel = 15;
}  // namespace

// Showing a ring also enables the square's collider, so this decides which squares can be touched.
// A square with several moves is simply set several times.
void Game::HighlightPieces(bool show) {
    for (const auto& move : legalMoves) GetSquare(move->from).ShowSquare(show, show, orange);
}

// Covers the target squares only; the selected square's own ring is left to HighlightPieces.
void Game::ClearSelectedMoves() {
    for (const auto& move : selectedMoves) GetSquare(move->to).ShowSquare(false, false, red);
    selectedMoves.clear();
}

bool Game::IsLegalMoveFromSquare(const Square& square) const {
    return std::any_of(legalMoves.begin(), legalMoves.end(),
                       [&](const auto& move) { return &SquareAt(move->from) == &square; });
}

// Returns the very entry held in legalMoves, not a copy, so SquarePressed can find its index by
// comparing pointers. Gives null when no legal move joins the two squares.
std::shared_ptr<ktSimpleMove> Game::GetMove(const Square& from, const Square& to) const {
    for (const auto& move : legalMoves) {
        if (&SquareAt(move->from) == &from && &SquareAt(move->to) == &to) {
            return move;
        }
    }
    return nullptr;
}

void Game::PieceSelected(Square& square) {
    selectedSquare = &square;
    square.ShowSquare(true, false, orange);
    for (const auto& move : legalMoves) {
        Square& from = GetSquare(move->from);
        if (&from != &square) {
            // The other movable pieces stay touchable, without their rings, to choose another.
            from.col->setEnabled(true);
            continue;
        }
        selectedMoves.push_back(move);
        GetSquare(move->to).ShowSquare(true, true, red);
    }
}

void Game::ClearSelection() {
    if (selectedSquare == nullptr) return;
    ClearSelectedMoves();
    selectedSquare = nullptr;
    HighlightPieces(true);
}

void Game::TablePressed(const platform::SceneObject& touched, platform::Vec2 at) {
    Square* square = tablePieces.SquareOf(&touched);
    if (square != nullptr && square->col->enabled()) {
        SquareTouched(*square, at);
        return;
    }
    drag_.End();
    ClearSelection();
}

void Game::SquareTouched(Square& square, platform::Vec2 at) {
    const bool movable = IsLegalMoveFromSquare(square);
    SquarePressed(square);
    if (movable) {
        drag_.Press(square, at);
    } else {
        drag_.End();
    }
}

void Game::PointerDragged(platform::Vec2 at) {
    Square* from = drag_.From();
    if (from == nullptr || drag_.Lifted()) {
        drag_.Move(scene(), at);
        return;
    }
    // A press on the selected piece put it down; carrying it picks it up again.
    if (drag_.Move(scene(), at) && selectedSquare != from) SquarePressed(*from);
}

void Game::PointerReleased(platform::Vec2 at) {
    Square* from = drag_.From();
    if (from == nullptr || !drag_.Lifted()) {
        drag_.End();
        return;
    }
    // The pointer's target is found with the piece still off its square, so that the piece
    // does not stand in the way.
    Square* over = SquareUnder(at);
    drag_.End();
    if (selectedSquare != from || over == from) return;
    if (over != nullptr && GetMove(*from, *over) != nullptr) {
        SquarePressed(*over);
    } else {
        ClearSelection();
    }
}

Square* Game::SquareUnder(platform::Vec2 at) {
    platform::SceneObject* hit = scene().pressTarget(at);
    if (hit == nullptr) return nullptr;
    if (Square* square = hit->getComponent<Square>()) return square;
    return tablePieces.SquareOf(hit);
}

void Game::SquarePressed(Square& square) {
    if (selectedSquare == nullptr) {
        HighlightPieces(false);
        PieceSelected(square);
        return;
    }
    const auto move = GetMove(*selectedSquare, square);
    if (move == nullptr) {
        // Not a target: the selected piece again puts it down, another movable piece is chosen.
        const bool another = &square != selectedSquare && IsLegalMoveFromSquare(square);
        ClearSelection();
        if (another) SquarePressed(square);
        return;
    }
    ClearSelectedMoves();
    HighlightPieces(false);
    selectedSquare = nullptr;
    PlayMove(move);
    if (gameMode == GameMode::MultiPlayer) {
        const auto index =
            std::find(legalMoves.begin(), legalMoves.end(), move) - legalMoves.begin();
        networkManager->SendMove(BuildMoveText(GetIsServer(), static_cast<int>(index)));
    }
}

// Refuses whatever can be judged without the position; ApplyRemoteText then checks the text
// against the state of the turn.
void Game::RecievedMultiplayerMove(const std::string& moveString) {
    if (gameFinished) {
        Log("Move text ignored, no match runs: " + moveString);
        return;
    }
    const auto text = ParseMoveText(moveString);
    if (!text) {
        Log("Move text ignored, malformed: " + moveString);
        return;
    }
    // A device never applies a text it sent itself.
    if ((text->tag == 0) == GetIsServer()) {
        Log("Move text ignored, sent by this device: " + moveString);
        return;
    }
    ApplyRemoteText(*text);
}

// Applies a text at once, holds it back or logs and drops it. heldBackText_ has room for one text,
// so a second early one is dropped. ShowPromotionOption also comes through here with a choice that
// was held back.
void Game::ApplyRemoteText(const MoveText& text) {
    const std::string shown = BuildMoveText(text.tag == 0, text.value);
    const bool remoteTurn = IsMultiplayerAndNotPlayersTurn();
    if (text.IsPromotionChoice()) {
        // Only -1 and -2 pass: a value of -3 would be option 2, which does not exist.
        if (text.Option() != 0 && text.Option() != 1) {
            Log("Move text ignored, no such promotion choice: " + shown);
        } else if (remoteTurn && promotionPending_) {
            OptionChosen(text.Option());
        } else if (remoteTurn && moveUnderWay_ && currentMove != nullptr && currentMove->queened &&
                   !heldBackText_) {
            // The choice came before this device's arm has put the pawn down: apply it then.
            heldBackText_ = text;
        } else {
            Log("Move text ignored, no promotion is pending: " + shown);
        }
        return;
    }
    if (!remoteTurn && moveUnderWay_ && !heldBackText_) {
        // The opponent's reply came while this device still plays the local move.
        heldBackText_ = text;
        return;
    }
    if (!remoteTurn || moveUnderWay_ || promotionPending_) {
        Log("Move text ignored, not the opponent's turn: " + shown);
        return;
    }
    // Negative values returned above as promotion choices, so only the upper bound is left to
    // check.
    if (text.value >= static_cast<int>(legalMoves.size())) {
        Log("Move text ignored, no such move in this position: " + shown);
        return;
    }
    PlayMove(legalMoves[text.value]);
}

void Game::ShowPromotionOption() {
    promotionPending_ = true;
    if (gameMode == GameMode::Watch) {
        EndPromotionChoice();
        BringPromotedPiece(watchPromotion_);
        return;
    }
    if (IsComputersTurn()) {
        OptionChosen(1);
        return;
    }
    if (IsMultiplayerAndNotPlayersTurn()) {
        // The choice arrives as a move text, or has arrived already.
        if (heldBackText_ && heldBackText_->IsPromotionChoice()) {
            const MoveText text = *heldBackText_;
            heldBackText_.reset();
            ApplyRemoteText(text);
        }
        return;
    }
    const platform::Color back = currentPlayer == 0 ? kWhite : kBlack;
    const platform::Color icon = currentPlayer == 0 ? kBlack : kWhite;
    for (platform::UiRect* button : optionButtons) {
        if (auto* image = button->object().getComponent<platform::Image>()) image->color = back;
        if (platform::SceneObject* child = button->object().child(0)) {
            if (auto* image = child->getComponent<platform::Image>()) image->color = icon;
        }
        button->object().setActive(true);
    }
    optionTimer = 0.0f;
    animateOptions = true;
}

void Game::EndPromotionChoice() {
    for (platform::UiRect* button : optionButtons) {
        if (button != nullptr) button->object().setActive(false);
    }
    animateOptions = false;
    promotionPending_ = false;
}

void Game::OptionChosen(int option) {
    // The buttons are the only local source; a stray call outside a promotion does nothing.
    if (!promotionPending_ || (option != 0 && option != 1)) {
        Log("Promotion choice ignored, none is pending");
        return;
    }
    EndPromotionChoice();

    BringPromotedPiece(option == 0 ? 3 : 5);
    if (gameMode == GameMode::MultiPlayer && IsLocalPlayer(currentPlayer)) {
        networkManager->SendMove(BuildPromotionText(GetIsServer(), option));
    }
}

void Game::BringPromotedPiece(int kind) {
    // The move is the last one made; the board keeps the choice with it (the PGN reads it there).
    if (kind != 5) abstractBoard->promote(kind);
    arm[currentPlayer]->OptionChosen(PromotionModel(kind), GetSquare(currentMove->to).Position());
}

platform::SceneObject& Game::PromotionModel(int kind) const {
    // The side's knight and queen, its rook and bishop for a watched game.
    const std::size_t model = kind == 3   ? kKnightModel
                              : kind == 2 ? kRookModel
                              : kind == 4 ? kBishopModel
                                          : kQueenModel;
    return *(currentPlayer == 0 ? whitePieces : blackPieces).at(model);
}

std::string Game::MatchAsPgn() const {
    ktPgnGame pgn;
    pgn.date = ktPgnDate(std::time(nullptr));
    pgn.white = SideName(0);
    pgn.black = SideName(1);
    pgn.moves = abstractBoard->moves();
    return ktWritePgn(pgn);
}

}  // namespace varnel::game

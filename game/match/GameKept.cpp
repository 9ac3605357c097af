// Keeping a local match in the settings when the program quits or pauses, and setting it up
// again on the next start.
#include "chess/notation/ktCoordinateMove.h"
#include "game/arm/Arm.h"
#include "game/match/Game.h"
#include "game/match/Square.h"
#include "platform/core/scene.hpp"
#include "platform/core/settings_keys.hpp"

namespace varnel::game {

namespace keys = platform::settings_keys;

void Game::KeepMatch() {
    const bool local = gameMode == GameMode::OnePlayer || gameMode == GameMode::TwoPlayer;
    if (gameFinished || !local || settings == nullptr) return;
    KeptMatch kept;
    kept.mode = gameMode == GameMode::OnePlayer ? 0 : 1;
    kept.playerSide = playerSide;
    kept.difficulty = settings->getInt(keys::kDifficulty, kDefaultDifficulty);
    kept.names = playerNameStrings;
    // The coordinate text is read off a board that replays the match.
    ktBoard replay;
    for (const auto& move : abstractBoard->moves()) {
        ktPlainMove plain = ktToPlain(*move);
        plain.promotedTo = move->promotedTo;
        kept.moves.push_back(ktCoordinateText(replay, plain));
        ktMakeCoordinateMove(replay, plain);
    }
    settings->setText(keys::kKeptMatch, WriteKeptMatch(kept));
    matchKept_ = true;
    Log("Kept the match after " + std::to_string(kept.moves.size()) + " moves");
}

void Game::ForgetKeptMatch() {
    // Only a local match is ever kept; watching or an online match leaves a kept one alone.
    const bool local = gameMode == GameMode::OnePlayer || gameMode == GameMode::TwoPlayer;
    if (local && settings != nullptr && settings->has(keys::kKeptMatch))
        settings->remove(keys::kKeptMatch);
}

bool Game::SetUpKeptMatch(const KeptMatch& match) {
    gameMode = match.mode == 0 ? GameMode::OnePlayer : GameMode::TwoPlayer;
    playerSide = match.playerSide;
    playerNameStrings = match.names;
    for (const std::string& text : match.moves) {
        const auto plain = ktReadCoordinateMove(*abstractBoard, text);
        std::shared_ptr<ktSimpleMove> move;
        for (const auto& m :
             abstractBoard->findStrictLegalMoves(abstractBoard->whiteTurnToMove())) {
            if (plain && m->from == plain->from && m->to == plain->to) move = m;
        }
        if (move == nullptr) {
            Log("The kept match does not fit at " + text + "; starting afresh");
            ResetBoard();
            return false;
        }
        currentPlayer = abstractBoard->whiteTurnToMove() ? 0 : 1;
        currentMove = move;
        abstractBoard->move(move);
        const std::vector<Carry> carries = tablePieces.Play(*move);
        for (const Carry& carry : carries) carry.piece->transform().setPosition(carry.to);
        if (!move->queened) continue;
        // The pawn lies where its arm sets promoted pawns down; the chosen piece stands in its
        // place.
        carries.back().piece->transform().setPosition(arm[currentPlayer]->GetOffPos());
        if (plain->promotedTo != 5) abstractBoard->promote(plain->promotedTo);
        platform::SceneObject& model = PromotionModel(plain->promotedTo);
        platform::SceneObject& copy = scene().instantiate(model, GetSquare(move->to).Position(),
                                                          model.transform().rotation());
        copy.setName(model.name());
        AddToCurrentPieces(copy);
    }
    currentPlayer = abstractBoard->whiteTurnToMove() ? 0 : 1;
    MarkLastMove();
    return true;
}

}  // namespace varnel::game

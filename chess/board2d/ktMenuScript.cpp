/*
 * Turns two toggles and a slider into a board mode and engine search depths, then starts a game
 * with them. A change of either toggle works out currentBoardMode again from both, and Play hands
 * that mode to the new board. The difficulty is not stored: the label and Play each read it from
 * the slider.
 */
#include "chess/board2d/ktMenuScript.h"

#include <algorithm>
#include <cmath>

#include "chess/ai/engine/ktEngine.h"
#include "platform/core/scene.hpp"
#include "platform/core/ui.hpp"

void ktMenuScript::onStart() {
    if (HumanAsWhite != nullptr) HumanAsWhite->onValueChanged.add([this](bool) { ToggleMode(); });
    if (HumanAsBlack != nullptr) HumanAsBlack->onValueChanged.add([this](bool) { ToggleMode(); });
    if (DifficultySlider != nullptr)
        DifficultySlider->onValueChanged.add([this](float) { DifficultyChanged(); });
    // Run once by hand, so that the mode and the texts match the controls before anything is
    // changed.
    ToggleMode();
    DifficultyChanged();
}

void ktMenuScript::ToggleMode() {
    const bool white = HumanAsWhite != nullptr && HumanAsWhite->isOn();
    const bool black = HumanAsBlack != nullptr && HumanAsBlack->isOn();
    currentBoardMode = white && black ? BoardMode::PlayerVsPlayer
                       : black        ? BoardMode::EngineVsPlayer
                       : white        ? BoardMode::PlayerVsEngine
                                      : BoardMode::EngineVsEngine;
    struct ModeText {
        const char* key;
        const char* english;
    };
    static constexpr ModeText kTexts[] = {{"player vs player", "Player vs Player"},
                                          {"player vs engine", "Player vs Engine"},
                                          {"engine vs player", "Engine vs Player"},
                                          {"engine vs engine", "Engine vs Engine"}};
    // The mode's numeric value picks the row, so the rows must follow the values of BoardMode.
    const ModeText& mode = kTexts[static_cast<int>(currentBoardMode)];
    if (ModeDisplayText != nullptr)
        ModeDisplayText->setText(ktText(Translate, mode.key, mode.english));
    if (DifficultySlider != nullptr)
        DifficultySlider->interactable = currentBoardMode != BoardMode::PlayerVsPlayer;
}

void ktMenuScript::ShowMode(BoardMode mode) {
    const bool white = mode == BoardMode::PlayerVsPlayer || mode == BoardMode::PlayerVsEngine;
    const bool black = mode == BoardMode::PlayerVsPlayer || mode == BoardMode::EngineVsPlayer;
    if (HumanAsWhite != nullptr) HumanAsWhite->setIsOn(white, false);
    if (HumanAsBlack != nullptr) HumanAsBlack->setIsOn(black, false);
    // The mode is read back from the toggles, not taken from the argument: with both null it
    // becomes EngineVsEngine.
    ToggleMode();
}

int ktMenuScript::_difficulty() const {
    const float value = DifficultySlider != nullptr ? DifficultySlider->value() : 1.0f;
    // Rounded, then clamped, so that the result less one always fits the three-entry depth tables:
    // 2.6 gives 3, and 0.2 rounds to 0 and gives 1.
    return std::clamp(static_cast<int>(std::lround(value)), 1, 3);
}

void ktMenuScript::DifficultyChanged() {
    if (DifficultySlider == nullptr) return;
    if (auto* text = DifficultySlider->object().getComponentInChildren<platform::Text>())
        text->setText(ktText(Translate, "difficulty", "Difficulty") + ": " +
                      std::to_string(_difficulty()));
}

void ktMenuScript::Play() {
    if (!ChessBoard) return;
    platform::SceneObject& board = ChessBoard(scene());
    auto* script = board.getComponent<ktChessBoardScript>();
    if (auto* engine = board.getComponent<ktEngine>()) {
        // Difficulty 3 gives index 2, so depths 4 and 5; they are set before StartGame.
        const auto level = static_cast<std::size_t>(_difficulty() - 1);
        engine->SearchDepthWeak = _weakDepthDifficulties[level];
        engine->SearchDepthStrong = _strongDepthDifficulties[level];
    }
    if (script != nullptr) script->StartGame(currentBoardMode);
    // Comes last, as the steps above still read this menu's members.
    scene().destroy(object());
}

void ktMenuScript::Quit() {
    scene().quitApplication();
}

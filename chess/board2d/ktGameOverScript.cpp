/*
 * Shows a game's result and passes presses of its two buttons on to the callbacks that initialize
 * stores.
 */
#include "chess/board2d/ktGameOverScript.h"

#include "platform/core/scene_object.hpp"
#include "platform/core/ui.hpp"

void ktGameOverScript::onStart() {
    // The handler looks up the stored callback only when pressed, so wiring works before or after
    // initialize.
    if (resetButton != nullptr) resetButton->onClick.add([this] { ResetBoard(); });
    if (menuButton != nullptr) menuButton->onClick.add([this] { MainMenu(); });
}

void ktGameOverScript::initialize(const std::string& text, const std::string& reason,
                                  std::function<void()> resetBoard,
                                  std::function<void()> mainMenu) {
    if (displayText != nullptr) displayText->setText(text);
    if (reasonText != nullptr) {
        reasonText->setText(reason);
        reasonText->object().setActive(!reason.empty());
    }
    _resetBoard = std::move(resetBoard);
    _mainMenu = std::move(mainMenu);
}

void ktGameOverScript::ResetBoard() {
    // Calling an empty std::function throws, so a press without a callback does nothing.
    if (_resetBoard) _resetBoard();
}

void ktGameOverScript::MainMenu() {
    if (_mainMenu) _mainMenu();
}

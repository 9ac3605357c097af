#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "chess/board2d/ktChessBoardScript.h"
#include "chess/board2d/ktTexts.h"
#include "platform/core/component.hpp"

namespace platform {
class Slider;
class Text;
class Toggle;
}  // namespace platform

// The flat board's menu: who plays which colour, the difficulty, Play and Quit.
class ktMenuScript : public platform::ComponentOf<ktMenuScript> {
  public:
    using BoardMode = ktChessBoardScript::BoardMode;

    // Set by the scene.
    platform::Slider* DifficultySlider = nullptr;  ///< whole numbers 1 to 3
    platform::Toggle* HumanAsWhite = nullptr;
    platform::Toggle* HumanAsBlack = nullptr;
    platform::Text* ModeDisplayText = nullptr;
    ktChessBoardScript::Template ChessBoard;  ///< makes the board object
    ktTranslate Translate;                    ///< the texts' language (none: English)

    BoardMode currentBoardMode = BoardMode::PlayerVsEngine;

    /// Reads the two toggles into currentBoardMode and its text; the slider is only offered
    /// when the computer plays.
    void ToggleMode();
    /// Sets the two toggles to mode, then as ToggleMode.
    void ShowMode(BoardMode mode);
    /// Shows "Difficulty: N" below the slider.
    void DifficultyChanged();
    /// Creates the board at the chosen depths, starts the game and closes the menu.
    void Play();
    /// Ends the application.
    void Quit();

  protected:
    void onStart() override;

  private:
    int _difficulty() const;

    std::array<std::uint8_t, 3> _weakDepthDifficulties{3, 4, 4};
    std::array<std::uint8_t, 3> _strongDepthDifficulties{4, 4, 5};
};

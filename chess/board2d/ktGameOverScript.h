#pragma once

#include <functional>
#include <string>

#include "platform/core/component.hpp"

namespace platform {
class Button;
class Text;
}  // namespace platform

// The game-over panel of the flat board: the result text and two buttons.
class ktGameOverScript : public platform::ComponentOf<ktGameOverScript> {
  public:
    platform::Text* displayText = nullptr;    ///< set by the scene
    platform::Button* resetButton = nullptr;  ///< set by the scene
    platform::Button* menuButton = nullptr;   ///< set by the scene

    /// Shows the text and keeps the two callbacks.
    void initialize(const std::string& text, std::function<void()> resetBoard,
                    std::function<void()> mainMenu);
    /// For the reset button.
    void ResetBoard();
    /// For the menu button.
    void MainMenu();

  protected:
    void onStart() override;

  private:
    std::function<void()> _resetBoard;
    std::function<void()> _mainMenu;
};

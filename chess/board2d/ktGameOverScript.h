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
    platform::Text* reasonText = nullptr;     ///< set by the scene; under the result
    platform::Button* resetButton = nullptr;  ///< set by the scene
    platform::Button* menuButton = nullptr;   ///< set by the scene

    /// Shows the result text and why the game ended (shown only when not empty), and keeps
    /// the two callbacks.
    void initialize(const std::string& text, const std::string& reason,
                    std::function<void()> resetBoard, std::function<void()> mainMenu);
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

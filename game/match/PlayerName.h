#pragma once

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/ui.hpp"

namespace varnel::game {

// A player-name banner that slides in from `off` to `on`, stays 1.5 s and slides back.
class PlayerName : public platform::ComponentOf<PlayerName> {
  public:
    platform::UiRect* rect = nullptr;  // the banner; carries its background image
    platform::Text* text = nullptr;    // the name text
    float on = 0.0f;                   // vertical anchored position when shown
    float off = 0.0f;                  // vertical anchored position when hidden
    float timer = 1.0f;                // slide progress 0..1; 1 at rest
    float from = 0.0f;                 // slide start position
    float to = 0.0f;                   // slide end position

    // Sets the banner text.
    void SetText(const std::string& s);
    // Slides the banner in, and out again 1.5 s later.
    void ShowName();
    // Puts the banner away at once, without its slide.
    void HideNow();

  protected:
    void onUpdate() override;

  private:
    platform::Routine HideName();
};

}  // namespace varnel::game

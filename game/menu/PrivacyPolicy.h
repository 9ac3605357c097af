#pragma once

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/ui.hpp"

namespace varnel::game {

class Localization;

// Opens the privacy policy for the consent dialog and the privacy button. The address is a
// setting of the program's configuration. When no browser can be started the policy is shown
// in the game's own panel instead, with its address as one line at the foot.
class PrivacyPolicy : public platform::ComponentOf<PrivacyPolicy> {
  public:
    std::string address;                     // web or file address of the policy
    platform::SceneObject* panel = nullptr;  // the policy's text inside the game
    platform::Text* addressLine = nullptr;   // the panel's foot
    Localization* localization = nullptr;

    // Opens the policy in the browser, or shows the panel.
    void Open();
    // Hides the panel.
    void Close();
    // Whether the panel is shown.
    bool IsOpen() const;
};

}  // namespace varnel::game

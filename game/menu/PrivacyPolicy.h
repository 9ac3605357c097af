#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace varnel::game {

class Localization;

// Opens the privacy policy for the consent dialog and the privacy button. The address is a
// setting of the program's configuration. When no browser can be started the address is
// shown in the message box instead, so that the player can still find the policy.
class PrivacyPolicy : public platform::ComponentOf<PrivacyPolicy> {
  public:
    std::string address;                          // web or file address of the policy
    platform::SceneObject* messageBox = nullptr;  // shown with the address; child "Label"
    Localization* localization = nullptr;

    // Opens the policy in the browser, or shows its address.
    void Open();
};

}  // namespace varnel::game

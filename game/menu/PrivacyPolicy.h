#pragma once

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/settings.hpp"

namespace varnel::game {

class Localization;

// Opens the privacy policy for the consent dialog and the privacy button. The address is a
// setting of the program's configuration. When no browser can be started the address is
// shown in the message box instead, so that the player can still find the policy.
class PrivacyPolicy : public platform::ComponentOf<PrivacyPolicy> {
  public:
    std::string address;                         // web or file address of the policy
    platform::SceneObject* messageBox = nullptr;  // shown with the address; child "Label"
    Localization* localization = nullptr;

    // Opens the policy in the browser, or shows its address.
    void Open();
};

// The menu's privacy-policy button.
class PrivacyButton : public platform::ComponentOf<PrivacyButton> {
  public:
    PrivacyPolicy* policy = nullptr;
    void ButtonPressed();
};

// The first-start dialog asking the player to accept the privacy terms; once accepted, it is
// never shown again. Its buttons are the objects "DialogButton1" (read the policy) and
// "DialogButton2" (accept).
class Consent : public platform::ComponentOf<Consent> {
  public:
    PrivacyPolicy* policy = nullptr;
    platform::Settings* settings = nullptr;  // the device's settings store ("HasConsent")
    void ButtonPressed(const platform::SceneObject& button);

  protected:
    void onCreate() override;
};

}  // namespace varnel::game

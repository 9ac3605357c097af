#pragma once

#include "game/menu/PrivacyPolicy.h"
#include "platform/core/settings.hpp"

namespace varnel::game {

// The first-start dialog asking the player to accept the privacy terms; once accepted, it is
// never shown again. Its buttons are the objects "DialogButton1" (read the policy) and
// "DialogButton2" (accept).
class Consent : public platform::ComponentOf<Consent> {
  public:
    // `settings` is the device's settings store (settings_keys::kHasConsent), needed at creation.
    explicit Consent(platform::Settings* store = nullptr) : settings(store) {}

    PrivacyPolicy* policy = nullptr;
    platform::Settings* settings = nullptr;
    // Bound to both dialog buttons: `button` is the pressed one.
    void ButtonPressed(const platform::SceneObject& button);

  protected:
    void onCreate() override;
};

}  // namespace varnel::game

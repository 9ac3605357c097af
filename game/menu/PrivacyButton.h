#pragma once

#include "game/menu/PrivacyPolicy.h"

namespace varnel::game {

// The menu's privacy-policy button.
class PrivacyButton : public platform::ComponentOf<PrivacyButton> {
  public:
    PrivacyPolicy* policy = nullptr;
    void ButtonPressed();
};

}  // namespace varnel::game

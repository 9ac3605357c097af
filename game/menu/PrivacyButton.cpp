/*
 * Passes a button press on to the policy, if set.
 */
#include "game/menu/PrivacyButton.h"

namespace varnel::game {

void PrivacyButton::ButtonPressed() {
    if (policy != nullptr) policy->Open();
}

}  // namespace varnel::game

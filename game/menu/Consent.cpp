/*
 * Hides the dialog at creation when the consent key is already stored; on acceptance stores that
 * key and hides the dialog.
 */
#include "game/menu/Consent.h"

#include "platform/core/scene_object.hpp"
#include "platform/core/settings_keys.hpp"

namespace varnel::game {

void Consent::onCreate() {
    // The key's presence decides here; its value is not read.
    if (settings != nullptr && settings->has(platform::settings_keys::kHasConsent))
        object().setActive(false);
}

void Consent::ButtonPressed(const platform::SceneObject& button) {
    if (button.name() == "DialogButton1") {
        if (policy != nullptr) policy->Open();
    } else if (button.name() == "DialogButton2") {
        if (settings != nullptr) settings->setInt(platform::settings_keys::kHasConsent, 1);
        object().setActive(false);
    }
}

}  // namespace varnel::game

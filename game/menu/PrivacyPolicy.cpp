/*
 * Tries the browser first and falls back to the panel, whose own active state is what IsOpen
 * reports.
 */
#include "game/menu/PrivacyPolicy.h"

#include "game/localization/Localization.h"
#include "platform/core/scene.hpp"

namespace varnel::game {

void PrivacyPolicy::Open() {
    if (scene().system().openWebAddress(address)) return;
    if (panel == nullptr) return;
    if (addressLine != nullptr) {
        const std::string intro = localization != nullptr
                                      ? localization->GetTextValue("privacy policy at")
                                      : std::string();
        // Without a translated introduction the address stands alone, with no leading space.
        addressLine->setText(intro.empty() ? address : intro + " " + address);
    }
    panel->setActive(true);
}

void PrivacyPolicy::Close() {
    if (panel != nullptr) panel->setActive(false);
}

bool PrivacyPolicy::IsOpen() const {
    return panel != nullptr && panel->activeSelf();
}

}  // namespace varnel::game

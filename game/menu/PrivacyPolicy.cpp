/*
 * Tries the system's browser first and falls back to a message box with the address on its own
 * line.
 */
#include "game/menu/PrivacyPolicy.h"

#include "game/localization/Localization.h"
#include "platform/core/scene.hpp"
#include "platform/core/ui.hpp"

namespace varnel::game {

void PrivacyPolicy::Open() {
    // Success ends here; the box is for the failed case.
    if (scene().system().openWebAddress(address)) return;
    if (messageBox == nullptr) return;
    const std::string intro =
        localization != nullptr ? localization->GetTextValue("privacy policy at") : std::string();
    if (platform::SceneObject* label = messageBox->findChild("Label")) {
        if (auto* text = label->getComponent<platform::Text>())
            text->setText(intro + "\n" + address);
    }
    messageBox->setActive(true);
}

}  // namespace varnel::game

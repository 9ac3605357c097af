#include "game/menu/PrivacyPolicy.h"

#include "game/localization/Localization.h"
#include "platform/core/scene.hpp"
#include "platform/core/ui.hpp"

namespace varnel::game {

void PrivacyPolicy::Open() {
    if (scene().system().openWebAddress(address)) return;
    if (messageBox == nullptr) return;
    const std::string intro = localization != nullptr ? localization->GetTextValue("privacy policy at") : std::string();
    if (platform::SceneObject* label = messageBox->findChild("Label")) {
        if (auto* text = label->getComponent<platform::Text>()) text->setText(intro + "\n" + address);
    }
    messageBox->setActive(true);
}

void PrivacyButton::ButtonPressed() {
    if (policy != nullptr) policy->Open();
}

void Consent::onCreate() {
    if (settings != nullptr && settings->has("HasConsent")) object().setActive(false);
}

void Consent::ButtonPressed(const platform::SceneObject& button) {
    if (button.name() == "DialogButton1") {
        if (policy != nullptr) policy->Open();
    } else if (button.name() == "DialogButton2") {
        if (settings != nullptr) settings->setInt("HasConsent", 1);
        object().setActive(false);
    }
}

}  // namespace varnel::game

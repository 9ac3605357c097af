/*
 * Clears the linked field on a click, but only when both references are set.
 */
#include "game/menu/ClearInputField.h"

#include "game/localization/Localization.h"

namespace varnel::game {

void ClearInputField::onPointerClick(const platform::PointerEvent&) {
    if (input != nullptr && localization != nullptr && localization->IsArabic())
        input->setText(std::string());
}

}  // namespace varnel::game

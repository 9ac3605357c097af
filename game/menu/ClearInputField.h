#pragma once

#include "platform/core/component.hpp"
#include "platform/core/ui.hpp"

namespace varnel::game {

class Localization;

// Empties a text field when it is touched while the interface language is Arabic or Persian,
// where editing inside right-to-left text is awkward: the player types the name afresh.
class ClearInputField : public platform::ComponentOf<ClearInputField> {
  public:
    platform::InputField* input = nullptr;
    Localization* localization = nullptr;

  protected:
    bool receivesPointer() const override { return true; }
    void onPointerClick(const platform::PointerEvent& event) override;
};

}  // namespace varnel::game

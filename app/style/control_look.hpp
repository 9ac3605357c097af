// Shows a control's state on its image: the pressed picture while the pointer holds it down,
// the disabled one while it is not interactable (with its caption dimmed), else the normal one.
#pragma once

#include <array>
#include <vector>

#include "app/style/style_sprites.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ui.hpp"

namespace varnel::app::style {

class ControlLook : public platform::ComponentOf<ControlLook> {
  public:
    using States = std::array<SpriteRef, 3>;  // in the order of `kStates`

    const platform::Selectable* control = nullptr;
    platform::Image* image = nullptr;
    // Each look's three pictures. The game may switch the image to another look's normal
    // picture (the play button turns green when a join code is complete): the state then
    // follows in that look.
    std::vector<States> looks;
    platform::Text* caption = nullptr;  // optional; dimmed while disabled
    Color captionColour = colour::kText;

    // The state the control is in now.
    State state() const;

  protected:
    void onStart() override { show(); }
    // A control hidden by its own click shows again unpressed.
    void onEnable() override { show(); }
    void onAfterUpdate() override { show(); }

  private:
    void show();
    std::size_t look_ = 0;
};

}  // namespace varnel::app::style

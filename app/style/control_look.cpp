/*
 * Keeps an image's sprite, and a caption's colour, in step with whether its control is normal,
 * pressed or disabled.
 */
#include "app/style/control_look.hpp"

#include <algorithm>

namespace varnel::app::style {

State ControlLook::state() const {
    if (control == nullptr) return State::Normal;
    if (!control->interactable) return State::Disabled;
    return control->pressed() ? State::Pressed : State::Normal;
}

void ControlLook::show() {
    if (image == nullptr || looks.empty()) return;
    const auto holds = [this](const States& states) {
        return std::find(states.begin(), states.end(), image->sprite) != states.end();
    };
    // If the sprite was swapped from outside for one of another look, that look is taken over; a
    // sprite found in none is overwritten.
    if (!holds(looks[look_])) {
        const auto found = std::find_if(looks.begin(), looks.end(), holds);
        if (found != looks.end()) look_ = static_cast<std::size_t>(found - looks.begin());
    }
    const State now = state();
    image->sprite = looks[look_][static_cast<std::size_t>(now)];
    // Dims from the stored colour, so repeated calls do not fade it further.
    if (caption != nullptr)
        caption->color = now == State::Disabled ? Color{captionColour.r, captionColour.g,
                                                        captionColour.b, captionColour.a * 0.45f}
                                                : captionColour;
}

}  // namespace varnel::app::style

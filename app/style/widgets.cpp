/*
 * Puts surfaces on scene objects and wires controls whose picture changes with their state.
 * `button` builds an object with its rectangle, then the control and its caption, and passes these
 * on for a look. The size-based `lookFor` turns each look into three pictures and hands them to
 * the other overload, which attaches the `ControlLook` that follows the control.
 */
#include "app/style/widgets.hpp"

#include "app/scene/scene_parts.hpp"

namespace varnel::app::style {

using platform::SceneObject;
using platform::Vec2;

Look lookOf(Kind kind) {
    switch (kind) {
        case Kind::Primary:
            return {colour::kAccent};
        case Kind::Secondary:
            return {colour::kButton, colour::kButtonEdge};
        case Kind::Quiet:
            return {colour::kQuiet, colour::kFieldEdge};
        case Kind::Tinted:
            break;
    }
    return {colour::kTinted};
}

Color captionColourOf(Kind kind) {
    return kind == Kind::Primary ? colour::kTextOnAccent : colour::kText;
}

platform::Image& surfaceImage(SceneObject& object, Vec2 size, const Look& look) {
    auto& image = object.addComponent<platform::Image>();
    image.sprite = surface(size, look);
    return image;
}

ControlLook& lookFor(SceneObject& object, const platform::Selectable& control, Vec2 size,
                     const std::vector<Look>& looks, platform::Text* caption) {
    std::vector<ControlLook::States> states;
    for (const Look& look : looks) states.push_back(surfaceStates(size, look));
    // `surface` keeps what it has drawn, so controls of equal size and look share their pictures.
    return lookFor(object, control, std::move(states), caption);
}

ControlLook& lookFor(SceneObject& object, const platform::Selectable& control,
                     std::vector<ControlLook::States> looks, platform::Text* caption) {
    auto* image = object.getComponent<platform::Image>();
    if (image == nullptr) image = &object.addComponent<platform::Image>();
    // `looks` must hold at least one entry, as its first normal picture is shown at once.
    image->sprite = looks.front().front();
    auto& look = object.addComponent<ControlLook>();
    // Only the address is kept, so the control must outlive its use by the look.
    look.control = &control;
    look.image = image;
    look.looks = std::move(looks);
    look.caption = caption;
    // The colour is copied now, so a caption has to be coloured before this call, as `button`
    // does.
    if (caption != nullptr) look.captionColour = caption->color;
    return look;
}

platform::Button& button(platform::Scene& scene, const std::string& name, SceneObject& parent,
                         Vec2 anchor, Vec2 position, Vec2 size, Kind kind, float fontSize) {
    SceneObject& o = scene.createObject(name, &parent);
    anchoredRect(o, anchor, position, size);
    auto& b = o.addComponent<platform::Button>();
    // The caption keeps clear of the rounded ends; a longer one is drawn smaller.
    auto& caption = fillingText(scene, "Label", o, fontSize, 2.0f * kRim + 16.0f);
    caption.color = captionColourOf(kind);
    lookFor(o, b, size, {lookOf(kind)}, &caption);
    return b;
}

platform::Text& captionOf(const platform::Button& button) {
    // Found by name: the button must have a child called Label that holds a text.
    return *button.object().findChild("Label")->getComponent<platform::Text>();
}

}  // namespace varnel::app::style

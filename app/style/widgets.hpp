// The interface's building blocks in the one style: surfaces for panels, plates and banners, and
// buttons that show their pressed and disabled states. The menu, the match screen and the flat
// board build their controls from these.
#pragma once

#include <string>
#include <vector>

#include "app/style/control_look.hpp"
#include "platform/core/scene.hpp"

namespace varnel::app::style {

// What a button is for, which sets its look.
enum class Kind {
    Primary,    // the screen's main action: accent body, dark caption
    Secondary,  // every other action: raised slate body, warm hairline
    Quiet,      // a small control over the table: glassy body
    Tinted,     // coloured by the game through its image (the promotion choice)
};

Look lookOf(Kind kind);
Color captionColourOf(Kind kind);

// Gives `object` a surface image of `size` canvas units.
platform::Image& surfaceImage(platform::SceneObject& object, platform::Vec2 size, const Look& look);

// Gives the control on `object` its look: an image whose picture follows the control's state,
// for each of `looks` (the first is shown at the start).
ControlLook& lookFor(platform::SceneObject& object, const platform::Selectable& control,
                     platform::Vec2 size, const std::vector<Look>& looks,
                     platform::Text* caption = nullptr);
// The same with pictures drawn elsewhere (icons, the play button), each look's three states.
ControlLook& lookFor(platform::SceneObject& object, const platform::Selectable& control,
                     std::vector<ControlLook::States> looks, platform::Text* caption = nullptr);

// A button of `size` at `position` from the point `anchor` of `parent`, with an empty caption
// "Label" of `fontSize` inside its body.
platform::Button& button(platform::Scene& scene, const std::string& name,
                         platform::SceneObject& parent, platform::Vec2 anchor,
                         platform::Vec2 position, platform::Vec2 size, Kind kind,
                         float fontSize = type::kBody);

// The caption of a button made by `button`.
platform::Text& captionOf(const platform::Button& button);

}  // namespace varnel::app::style

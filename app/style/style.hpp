// The one look of the game's interface: its palette, corner radius, soft shadow and type scale.
// Every panel, banner, button, plate, bar and message box of the table's screens, the menu and
// the flat board's menu takes its colours and sizes from here, so that they read as one family.
#pragma once

#include "platform/core/math.hpp"

namespace varnel::app::style {

using platform::Color;

// Warm light on deep slate: the table's wood and the arms' orange carry into the interface.
namespace colour {
inline constexpr Color kPanel{0.075f, 0.082f, 0.102f, 0.94f};   // panels, dialogs, messages
inline constexpr Color kInset{0.115f, 0.125f, 0.155f, 0.98f};   // a panel on a panel
inline constexpr Color kButton{0.205f, 0.225f, 0.275f, 1.0f};   // ordinary buttons
inline constexpr Color kQuiet{0.075f, 0.082f, 0.102f, 0.78f};   // buttons over the table
inline constexpr Color kAccent{0.96f, 0.57f, 0.15f, 1.0f};      // the main action, progress
inline constexpr Color kReady{0.26f, 0.72f, 0.40f, 1.0f};       // the main action, ready to go
inline constexpr Color kEdge{1.0f, 0.72f, 0.40f, 0.32f};        // the hairline round a panel
inline constexpr Color kButtonEdge{1.0f, 0.72f, 0.40f, 0.55f};  // the hairline round a button
inline constexpr Color kField{1.0f, 1.0f, 1.0f, 0.08f};         // text fields, empty steps
inline constexpr Color kFieldEdge{1.0f, 1.0f, 1.0f, 0.26f};
inline constexpr Color kTrack{1.0f, 1.0f, 1.0f, 0.16f};  // the empty part of bars and sliders
inline constexpr Color kText{0.96f, 0.94f, 0.90f, 1.0f};
inline constexpr Color kTextDim{0.96f, 0.94f, 0.90f, 0.58f};
inline constexpr Color kTextOnAccent{0.12f, 0.07f, 0.02f, 1.0f};
inline constexpr Color kTitle{1.0f, 0.80f, 0.45f, 1.0f};
inline constexpr Color kDisabled{0.36f, 0.37f, 0.39f, 0.5f};  // any control that is off
inline constexpr Color kScrim{0.0f, 0.0f, 0.0f, 0.55f};       // dims the table behind a dialog
inline constexpr Color kNone{0.0f, 0.0f, 0.0f, 0.0f};
// Surfaces the game colours itself (the banners, the winner's plate, the promotion buttons in
// the mover's colour): drawn white, tinted by their image's colour.
inline constexpr Color kTinted{1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace colour

// The corner radius of every surface; a surface lower than twice this is a pill.
inline constexpr float kRadius = 14.0f;

// The soft shadow under every surface. It falls inside the control's rectangle, in a rim round
// the visible body, so that rectangles still say where a control is and what a touch hits.
struct Shadow {
    float blur;     // how far it fades out
    float drop;     // how far below the body it falls
    float opacity;  // its darkness under the body's middle
};
inline constexpr Shadow kShadow{5.0f, 2.0f, 0.5f};
inline constexpr Shadow kPressedShadow{2.0f, 0.5f, 0.4f};  // a pressed control sits lower
inline constexpr float kRim = kShadow.blur + kShadow.drop;

// The room between a panel's visible edge and what it holds.
inline constexpr float kMargin = 20.0f;

// The type scale, in canvas units.
namespace type {
inline constexpr float kTitle = 50.0f;    // the game's name
inline constexpr float kHeading = 34.0f;  // dialog titles, the winner's name
inline constexpr float kLarge = 30.0f;    // the main buttons, the join code's characters
inline constexpr float kBody = 26.0f;     // buttons, fields, messages, names
inline constexpr float kLabel = 22.0f;    // captions, small buttons
inline constexpr float kSmall = 20.0f;    // hints, the privacy button
}  // namespace type

}  // namespace varnel::app::style

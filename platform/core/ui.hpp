// User-interface controls: canvases, anchored rectangles, images, texts, buttons, toggles, sliders
// and input fields. Anchored positions are in canvas units with y up (anchor (0, 0) is the parent's
// bottom-left corner); the resolved rectangles are screen pixels with y down.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/signal.hpp"
#include "platform/core/sprite.hpp"
#include "platform/core/ui_layout.hpp"

namespace platform {

// Root of a user interface: covers the screen; scales canvas units to pixels so that a layout made
// for `referenceSize` fits other screens (the scale follows width at match 0, height at match 1).
class Canvas : public ComponentOf<Canvas> {
  public:
    Vec2 referenceSize{1280.0f, 720.0f};  // the layout's design size in canvas units
    float matchWidthOrHeight = 0.5f;      // 0 follows the width, 1 the height, between blends
    int sortOrder = 0;                    // canvases with higher orders draw on top
    // Pixels per canvas unit on a screen of `screen` pixels.
    float scaleFactor(Vec2 screen) const;
};

// An anchored rectangle relative to the parent's rectangle (or the canvas).
class UiRect : public ComponentOf<UiRect> {
  public:
    Vec2 anchorMin{0.5f, 0.5f};         // parent-relative corner of the anchors, 0..1
    Vec2 anchorMax{0.5f, 0.5f};         // opposite corner
    Vec2 pivot{0.5f, 0.5f};             // own point that anchoredPosition places, 0..1
    Vec2 anchoredPosition{0.0f, 0.0f};  // pivot offset from the anchor point, canvas units, y up
    Vec2 sizeDelta{100.0f, 100.0f};     // size beyond the anchors' span, canvas units

    // The rectangle on screen at the last layout (the object's local scale applied about the
    // pivot).
    const Rect& screenRect() const { return screenRect_; }

  private:
    friend class Scene;
    Rect screenRect_;
};

// Something drawn in the user interface: an image or a text. Needs a UiRect on its object.
class UiGraphic : public Component {
  public:
    // Tint colour.
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // Whether presses on it are caught (it then hides colliders and lower controls).
    bool raycastTarget = true;
};

// How an image is cut by its fill amount.
enum class FillMethod : std::uint8_t { None, Horizontal, Vertical, Radial };

// A coloured rectangle, optionally with a sprite, optionally filled only in part.
class Image : public ComponentOf<Image, UiGraphic> {
  public:
    std::shared_ptr<const Sprite> sprite;  // null: a plain rectangle of `color`
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;  // shown part, 0..1, when fillMethod is not None
};

// Horizontal placement of text in its rectangle.
enum class TextAlign : std::uint8_t { Left, Center, Right };

// A text. version() changes whenever what must be rasterised changes, so the renderer redoes
// the text only then.
class Text : public ComponentOf<Text, UiGraphic> {
  public:
    Text() { raycastTarget = false; }
    // The text, UTF-8.
    const std::string& text() const { return text_; }
    // Sets the text.
    void setText(std::string text);
    // Font size in canvas units.
    float fontSize() const { return fontSize_; }
    // Sets the font size.
    void setFontSize(float size);
    // Horizontal alignment.
    TextAlign align = TextAlign::Center;
    // Changes on every change of text or size.
    std::uint64_t version() const { return version_; }

  private:
    std::string text_;
    float fontSize_ = 24.0f;
    std::uint64_t version_ = 1;
};

// Base of the interactive controls.
class Selectable : public Component {
  public:
    // Whether the control reacts to the user.
    bool interactable = true;
    bool receivesPointer() const override { return true; }
    // Whether the pointer went down on this control and has not come up yet, so that its look
    // can show the press.
    bool pressed() const;
};

// A button: a press and release over it calls onClick.
class Button : public ComponentOf<Button, Selectable> {
  public:
    Signal<> onClick;
    // Acts as if the user clicked it (when interactable).
    void click();

  protected:
    void onPointerClick(const PointerEvent&) override { click(); }
};

// An on/off switch; a click flips it. `graphic` (the check mark) is enabled while on.
class Toggle : public ComponentOf<Toggle, Selectable> {
  public:
    Signal<bool> onValueChanged;
    UiGraphic* graphic = nullptr;
    // Whether it is on.
    bool isOn() const { return on_; }
    // Switches it; raises onValueChanged when the value changes and `notify` is set.
    void setIsOn(bool on, bool notify = true);

  protected:
    void onCreate() override;
    void onStart() override { onCreate(); }  // the graphic is usually set after creation
    void onPointerClick(const PointerEvent&) override;

  private:
    bool on_ = false;
};

// A horizontal slider between minValue and maxValue; pressing or dragging sets the value from the
// pointer's position over its rectangle. `fill` spans up to the value, `handle` sits at it;
// `fillImage` instead shows its image cut at the value, so that a rounded bar keeps its ends.
class Slider : public ComponentOf<Slider, Selectable> {
  public:
    Signal<float> onValueChanged;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;  // values are rounded to whole numbers
    UiRect* fill = nullptr;
    Image* fillImage = nullptr;  // drawn with FillMethod::Horizontal
    UiRect* handle = nullptr;
    // The value.
    float value() const { return value_; }
    // Sets the value (limited and rounded as configured); raises onValueChanged when it changes.
    void setValue(float value, bool notify = true);

  protected:
    void onCreate() override;
    void onPointerDown(const PointerEvent& e) override { setFromPointer(e.screenPosition); }
    void onDrag(const PointerEvent& e) override { setFromPointer(e.screenPosition); }

  private:
    void setFromPointer(Vec2 screen);
    void place();
    float value_ = 0.0f;
};

// A one-line text entry. A click focuses it; typed text goes to the focused field. The `textView`
// shows the text, the `placeholder` shows only while the text is empty.
class InputField : public ComponentOf<InputField, Selectable> {
  public:
    Signal<const std::string&> onValueChanged;  // after every change of the text
    Signal<const std::string&> onEndEdit;       // Enter, or the focus went elsewhere
    Text* textView = nullptr;
    Text* placeholder = nullptr;
    std::size_t characterLimit = 0;  // in characters as read (characters.hpp); 0 = none

    // The text, UTF-8.
    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit); raises onValueChanged when it changes.
    void setText(std::string text);
    // What the text view shows now.
    const std::string& displayedText() const;
    // Whether typed text goes here.
    bool focused() const { return focused_; }
    // Whether the whole text is selected: typing replaces it, backspace clears it.
    bool allSelected() const { return allSelected_; }

    // Typing and focus (the scene's input dispatch calls these).
    void type(std::string_view utf8);
    void backspace();
    void setFocused(bool focused);
    // Selects the whole text (Ctrl+A); an empty text has nothing to select.
    void selectAll() { allSelected_ = focused_ && !text_.empty(); }

  protected:
    void onCreate() override { refresh(); }
    void onStart() override { refresh(); }  // the views are usually set after creation

  private:
    void refresh();
    std::string text_;
    bool focused_ = false;
    bool allSelected_ = false;
};

// The focused input field whose text view `text` is, or null: its caret shows after the text.
const InputField* focusedFieldShowing(const Text& text);
// Whether a caret blinking twice a second is on at `seconds`.
inline bool caretShown(double seconds) {
    return seconds - std::floor(seconds) < 0.5;
}

}  // namespace platform

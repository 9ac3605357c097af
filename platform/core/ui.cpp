/*
 * Carries out state changes of the interface controls and passes them on to their views and
 * listeners. User input and program calls meet in the same setters, which return early when
 * nothing changes, store the new value, update the linked graphics and then raise the signal.
 * Handlers therefore see the control already in its new state.
 */
#include "platform/core/ui.hpp"

#include <cmath>

#include "platform/core/characters.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scene_object.hpp"

namespace platform {

namespace {
// UTF-8 continuation bytes have the top bits 10: in "é" (C3 A9), A9 passes and C3 does not.
bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}  // namespace

void Text::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    ++version_;
}

void Text::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    ++version_;
}

void Button::click() {
    if (interactable) onClick.emit();
}

void Toggle::onCreate() {
    if (graphic != nullptr) graphic->setEnabled(on_);
}

void Toggle::setIsOn(bool on, bool notify) {
    if (on == on_) return;
    on_ = on;
    if (graphic != nullptr) graphic->setEnabled(on_);
    if (notify) onValueChanged.emit(on_);
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (interactable) setIsOn(!on_);
}

void Slider::onCreate() {
    value_ = glm::clamp(value_, minValue, maxValue);
    place();
}

void Slider::setValue(float value, bool notify) {
    // Ordering the bounds lets a slider run backwards, with minValue above maxValue.
    value = glm::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) value = std::round(value);
    if (value == value_) return;
    value_ = value;
    place();
    if (notify) onValueChanged.emit(value_);
}

void Slider::setFromPointer(Vec2 screen) {
    if (!interactable) return;
    const UiRect* r = object().getComponent<UiRect>();
    if (r == nullptr || r->screenRect().width <= 0.0f) return;
    // With a rectangle at x 100, 200 wide, a pointer at 150 gives 0.25; a drag past either end
    // stays at that end.
    const float t = glm::clamp((screen.x - r->screenRect().x) / r->screenRect().width, 0.0f, 1.0f);
    setValue(minValue + (maxValue - minValue) * t);
}

void Slider::place() {
    const float span = maxValue - minValue;
    // An empty range would divide by zero, so it shows as the start.
    const float t = span != 0.0f ? (value_ - minValue) / span : 0.0f;
    if (fill != nullptr) fill->anchorMax.x = t;
    if (fillImage != nullptr) fillImage->fillAmount = t;
    if (handle != nullptr) handle->anchorMin.x = handle->anchorMax.x = t;
}

void InputField::setText(std::string text) {
    // Cleared before the equality check, so setting the same text still drops the selection.
    allSelected_ = false;
    // Cutting before comparing means typing into a full field changes nothing and raises no
    // signal.
    if (characterLimit > 0) text.resize(prefixOfCharacters(text, characterLimit));
    if (text == text_) return;
    text_ = std::move(text);
    refresh();
    onValueChanged.emit(text_);
}

const std::string& InputField::displayedText() const {
    static const std::string empty;
    return textView != nullptr ? textView->text() : empty;
}

void InputField::type(std::string_view utf8) {
    if (interactable) setText(allSelected_ ? std::string(utf8) : text_ + std::string(utf8));
}

void InputField::backspace() {
    if (!interactable || text_.empty()) return;
    if (allSelected_) {
        setText(std::string());
        return;
    }
    // Steps back to the last character's lead byte: for "aé" (61 C3 A9) cut goes from 2 to 1,
    // leaving "a".
    std::size_t cut = text_.size() - 1;
    while (cut > 0 && isContinuation(text_[cut])) --cut;
    setText(text_.substr(0, cut));
}

void InputField::setFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    allSelected_ = false;
    if (!focused_) onEndEdit.emit(text_);
}

void InputField::refresh() {
    if (textView != nullptr) textView->setText(text_);
    if (placeholder != nullptr) placeholder->setEnabled(text_.empty());
}

bool Selectable::pressed() const {
    return interactable && isActiveAndEnabled() && scene().pressedObject() == &object();
}

// The nearest enclosing field decides, so its placeholder yields null.
const InputField* focusedFieldShowing(const Text& text) {
    for (const SceneObject* o = text.object().parent(); o != nullptr; o = o->parent()) {
        if (const auto* field = o->getComponent<InputField>()) {
            return field->focused() && field->textView == &text ? field : nullptr;
        }
    }
    return nullptr;
}

}  // namespace platform

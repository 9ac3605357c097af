// Input as the backend (or the headless runner) hands it over, and the state components read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"

namespace platform {

class SceneObject;

// Keys that the game reads.
enum class Key : std::uint8_t {
    LeftControl,
    RightControl,
    A,
    C,
    V,
    Escape,
    Backspace,
    Enter,
    Count
};

// Events queued during a frame and delivered at the start of the next one; key and pointer state
// as of the delivered events. Screen positions are pixels, origin at the top left, y down.
class Input {
  public:
    // The pointer (mouse or first touch) went down at `position`.
    void pointerDown(Vec2 position);
    // The pointer moved to `position`.
    void pointerMove(Vec2 position);
    // The pointer went up at `position`.
    void pointerUp(Vec2 position);
    // Text typed by the user (UTF-8); goes to the focused input field.
    void text(std::string_view utf8);
    // A key went down or up.
    void key(Key key, bool down);
    // The mouse wheel turned by `notches` (positive: away from the user, to see what is above).
    void wheel(float notches);

    // Where the pointer is.
    Vec2 pointerPosition() const { return pointer_; }
    // Whether the pointer is down.
    bool pointerHeld() const { return pointerHeld_; }
    // How far the wheel turned in this frame, in notches.
    float wheelNotches() const { return wheelNotches_; }
    // Whether the key is down.
    bool keyHeld(Key key) const { return held_[index(key)]; }
    // Whether the key went down in this frame.
    bool keyPressed(Key key) const { return pressedFrame_[index(key)] == frame_ && frame_ != 0; }
    // Control (left or right) together with `key`, in the frame in which either of the two went
    // down while the other was held (both may have been let go again within that frame): the
    // copy and paste shortcuts.
    bool controlChordPressed(Key key) const;

    // A queued event (for the scene's dispatch).
    struct Event {
        enum class Kind : std::uint8_t { Down, Move, Up, Text, Key, Wheel } kind;
        Vec2 position{0.0f};
        std::string text;
        Key key = Key::Count;
        bool down = false;
    };
    // Moves the queued events into `out` (cleared first) and applies them to the state (scene
    // only).
    void take(std::vector<Event>& out, std::uint64_t frame);

  private:
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    std::vector<Event> queued_;
    Vec2 pointer_{0.0f};
    bool pointerHeld_ = false;
    float wheelNotches_ = 0.0f;
    std::array<bool, static_cast<std::size_t>(Key::Count)> held_{};
    std::array<std::uint64_t, static_cast<std::size_t>(Key::Count)> pressedFrame_{};
    std::array<std::uint64_t, static_cast<std::size_t>(Key::Count)> chordFrame_{};
    std::uint64_t frame_ = 0;
};

// Where the current press went (scene-internal state of the pointer routing).
struct PointerRouting {
    SceneObject* pressed = nullptr;    // object that got the press, or null
    SceneObject* focused = nullptr;    // object whose input field takes typed text
    std::vector<Input::Event> events;  // reused each frame
};

}  // namespace platform

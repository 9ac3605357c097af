/*
 * Queues input events as they arrive and applies them in one batch when take() is called, so the
 * readable state stays as the last batch left it. The batch also goes to the caller. Key presses
 * and chords are stamped with the frame number, so they lapse once a later frame is taken.
 */
#include "platform/core/input.hpp"

namespace platform {

bool Input::controlChordPressed(Key key) const {
    // Stamps and frame_ both start at 0; without the second test every chord would count as
    // pressed before the first take().
    return chordFrame_[index(key)] == frame_ && frame_ != 0;
}

void Input::pointerDown(Vec2 position) {
    queued_.push_back({Event::Kind::Down, position, {}, Key::Count, true});
}

void Input::pointerMove(Vec2 position) {
    queued_.push_back({Event::Kind::Move, position, {}, Key::Count, false});
}

void Input::pointerUp(Vec2 position) {
    queued_.push_back({Event::Kind::Up, position, {}, Key::Count, false});
}

void Input::text(std::string_view utf8) {
    queued_.push_back({Event::Kind::Text, pointer_, std::string(utf8), Key::Count, false});
}

void Input::key(Key key, bool down) {
    // Key::Count is the size of the key arrays, so take() would index past their end with it.
    if (key == Key::Count) return;
    queued_.push_back({Event::Kind::Key, pointer_, {}, key, down});
}

void Input::wheel(float notches) {
    queued_.push_back({Event::Kind::Wheel, {0.0f, notches}, {}, Key::Count, false});
}

void Input::take(std::vector<Event>& out, std::uint64_t frame) {
    out.clear();
    // The caller's emptied buffer becomes the new queue and its capacity is reused; uncleared, it
    // would queue old events again.
    out.swap(queued_);
    frame_ = frame;
    wheelNotches_ = 0.0f;
    for (const Event& e : out) {
        switch (e.kind) {
            case Event::Kind::Down:
                pointer_ = e.position;
                pointerHeld_ = true;
                break;
            case Event::Kind::Move:
                pointer_ = e.position;
                break;
            case Event::Kind::Up:
                pointer_ = e.position;
                pointerHeld_ = false;
                break;
            case Event::Kind::Key: {
                const bool control = e.key == Key::LeftControl || e.key == Key::RightControl;
                const bool controlHeld =
                    held_[index(Key::LeftControl)] || held_[index(Key::RightControl)];
                if (e.down && !held_[index(e.key)]) {
                    pressedFrame_[index(e.key)] = frame;
                    // The chord is judged at the moment a key goes down, so a quick Ctrl+C
                    // whose four key events all arrive within one frame still counts.
                    if (!control && controlHeld) chordFrame_[index(e.key)] = frame;
                    // Control may also come second: with C held since frame 5 and Control going
                    // down in frame 9, C's chord stamp becomes 9.
                    if (control)
                        for (std::size_t k = 0; k < held_.size(); ++k)
                            if (held_[k]) chordFrame_[k] = frame;
                }
                held_[index(e.key)] = e.down;
                break;
            }
            case Event::Kind::Wheel:
                wheelNotches_ += e.position.y;  // the notches ride in the position's y
                break;
            case Event::Kind::Text:
                break;
        }
    }
}

}  // namespace platform

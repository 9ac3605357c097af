/*
 * Drains SDL's event queue once per call and replays it on the scene as pointer, wheel, text and
 * key input, with positions in framebuffer pixels. The screen size is set before the first event
 * is handled, so positions and size agree. Two things outlive a call: the finger that acts as the
 * pointer, and the note that the window needs drawing again, which stays until it is taken.
 */
#include "platform/sdl/input/event_pump.hpp"

#include <SDL2/SDL.h>

#include <optional>

#include "platform/core/scene.hpp"
#include "platform/sdl/gl/gl_context.hpp"

namespace platform::sdl {
namespace {

// Matches keycodes, so the letters follow the user's keyboard layout. Android's back button counts
// as Escape, and both Enter keys as one. A key that gives nullopt is dropped by pump; typed
// characters come through SDL_TEXTINPUT instead.
std::optional<Key> keyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_a:
            return Key::A;
        case SDLK_c:
            return Key::C;
        case SDLK_v:
            return Key::V;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        default:
            return std::nullopt;
    }
}

bool isFullscreenKey(const SDL_Keysym& key) {
    const bool alt = (key.mod & KMOD_ALT) != 0;
    return key.sym == SDLK_F11 || (alt && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER));
}

// The next waiting event except a sound device coming or going, which the sound output takes
// (AudioOutput::followDevices): SDL's threads add those at any moment, even while this loop runs.
bool nextEvent(SDL_Event& e) {
    // SDL_PeepEvents takes one inclusive range of types, so leaving out the two device events
    // needs two calls. It does not gather new events itself, which is why pump calls
    // SDL_PumpEvents beforehand. An error returns -1 and ends the loop like an empty queue.
    return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_AUDIODEVICEADDED - 1) > 0 ||
           SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_AUDIODEVICEREMOVED + 1, SDL_LASTEVENT) > 0;
}

}  // namespace

EventPump::EventPump() {
    SDL_StartTextInput();
}

bool EventPump::pump(GlWindow& window, Scene& scene) {
    SDL_PumpEvents();  // first, so that the sizes below include a resize it brings in
    int pixelsWide = 0, pixelsHigh = 0, unitsWide = 0, unitsHigh = 0;
    window.drawableSize(pixelsWide, pixelsHigh);
    window.windowSize(unitsWide, unitsHigh);
    const Vec2 pixels{static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh)};
    // A 1280 unit wide window with 2560 pixels gives 2, so a mouse at 100 lands on pixel 200. A
    // window without size falls back to 1 instead of dividing by zero.
    const Vec2 perUnit =
        unitsWide > 0 && unitsHigh > 0
            ? pixels / Vec2(static_cast<float>(unitsWide), static_cast<float>(unitsHigh))
            : Vec2(1.0f);
    scene.setScreenSize(pixels);
    Input& input = scene.input();
    bool running = true;
    SDL_Event e;
    while (nextEvent(e)) {
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                // Only the result changes: the events still waiting are handled before pump
                // returns.
                running = false;
                break;
            case SDL_WINDOWEVENT:
                // Or-ed with the old value, so a later window event of another kind cannot clear
                // it.
                exposed_ = exposed_ || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                           e.window.event == SDL_WINDOWEVENT_SHOWN ||
                           e.window.event == SDL_WINDOWEVENT_RESTORED ||
                           e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                scene.pauseApplication(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                scene.pauseApplication(false);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as finger events; SDL's mouse copies of them are skipped.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    input.pointerDown(Vec2(e.button.x, e.button.y) * perUnit);
                else
                    input.pointerUp(Vec2(e.button.x, e.button.y) * perUnit);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    input.pointerMove(Vec2(e.motion.x, e.motion.y) * perUnit);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // The first finger down acts as the pointer until it lifts; others are ignored.
                const auto finger = static_cast<long long>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN && pointerFinger_ < 0) pointerFinger_ = finger;
                // A second finger that stays down when the first lifts is not promoted; it must
                // touch again to become the pointer.
                if (finger != pointerFinger_) break;
                // SDL gives finger positions as fractions of the window, hence the full pixel size
                // here and not perUnit: 0.5 of 2560 is 1280.
                const Vec2 at = Vec2(e.tfinger.x, e.tfinger.y) * pixels;
                if (e.type == SDL_FINGERDOWN) {
                    input.pointerDown(at);
                } else if (e.type == SDL_FINGERUP) {
                    input.pointerUp(at);
                    pointerFinger_ = -1;
                } else {
                    input.pointerMove(at);
                }
                break;
            }
            case SDL_MOUSEWHEEL:
                // A flipped wheel reports its sign reversed, so -1 is passed on as 1.
                input.wheel(static_cast<float>(
                    e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
                break;
            case SDL_TEXTINPUT:
                input.text(e.text.text);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Tested before keyOf, so that Alt+Enter does not also reach the scene as Enter.
                // Repeats are swallowed, or holding the key would keep switching the mode.
                if (isFullscreenKey(e.key.keysym)) {
                    if (e.type == SDL_KEYDOWN && e.key.repeat == 0) window.toggleFullscreen();
                } else if (auto key = keyOf(e.key.keysym.sym); key && e.key.repeat == 0) {
                    input.key(*key, e.type == SDL_KEYDOWN);
                } else if (key && *key == Key::Backspace && e.type == SDL_KEYDOWN) {
                    input.key(*key, false);  // a held backspace repeats as fresh presses
                    input.key(*key, true);
                }
                break;
            default:
                break;
        }
    }
    return running;
}

bool EventPump::takeExposed() {
    const bool exposed = exposed_;
    exposed_ = false;
    return exposed;
}

}  // namespace platform::sdl

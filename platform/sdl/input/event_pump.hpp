// Turning SDL's events into the engine layer's input: pointer presses (mouse or touch), key
// states, typed text, window size and the application's life-cycle.
#pragma once

namespace platform {
class Scene;
}

namespace platform::sdl {

class GlWindow;

// Moves SDL's events into a scene's input. Keeps which finger is the pointer between calls.
class EventPump {
  public:
    // Starts SDL's text input (typed characters arrive as text events; on a phone this is where
    // the on-screen keyboard belongs). Needs the window to exist.
    EventPump();

    // Moves every waiting SDL event into `scene`'s input, except sound devices coming and going,
    // which stay queued for AudioOutput::followDevices. Positions are converted to framebuffer
    // pixels (high-DPI screens report mouse positions in smaller units). Returns false when the
    // user closed the window or the system asked the program to quit. F11 and Alt+Enter switch
    // the window to full screen and back.
    bool pump(GlWindow& window, Scene& scene);
    // Whether the window showed, was uncovered or changed size since the last call: its picture
    // must be drawn again even when the scene did not change.
    bool takeExposed();

  private:
    bool exposed_ = false;
    long long pointerFinger_ = -1;  // the finger acting as the pointer, -1 when none is down
};

}  // namespace platform::sdl

// Turning SDL's events into the engine layer's input: pointer presses (mouse or touch), key
// states, typed text, window size and the application's life-cycle.
#pragma once

namespace platform {
class Scene;
}

namespace platform::sdl {

class GlWindow;

// Moves every waiting SDL event into `scene`'s input. Positions are converted to framebuffer
// pixels (high-DPI screens report mouse positions in smaller units). Returns false when the
// user closed the window or the system asked the program to quit.
bool pumpEvents(const GlWindow& window, Scene& scene);

}  // namespace platform::sdl

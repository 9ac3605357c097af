/*
 * Copies SDL's clipboard text into a std::string before freeing SDL's buffer, and turns SDL's zero
 * for success into true.
 */
#include "platform/sdl/system/clipboard.hpp"

#include <SDL2/SDL.h>

namespace platform::sdl {

std::string clipboardText() {
    char* text = SDL_GetClipboardText();
    std::string copy = text != nullptr ? text : "";
    SDL_free(text);
    return copy;
}

bool setClipboardText(const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace platform::sdl

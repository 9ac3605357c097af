/*
 * Copies SDL's base path before freeing it, with the current directory as the fallback.
 */
#include "platform/sdl/system/program_folder.hpp"

#include <SDL2/SDL.h>

namespace platform::sdl {

std::string programFolder() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) return "./";
    std::string folder(base);
    SDL_free(base);
    return folder;
}

}  // namespace platform::sdl

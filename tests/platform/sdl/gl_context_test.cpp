// The game's window as a desktop sees it: its name, that it can be resized, and a context that
// is not taken for lost.
#include "platform/sdl/gl/gl_context.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "tests/support/golden_image.hpp"

namespace platform::sdl {
namespace {

TEST(GlWindow, TakesTheGamesNameAndCanBeResized) {
    varnel::testing::useOffscreenDrivers();
    WindowOptions options;
    options.hidden = true;
    const GlWindow window(options);
    EXPECT_STREQ(SDL_GetWindowTitle(window.handle()), "Varnel");
    EXPECT_NE(SDL_GetWindowFlags(window.handle()) & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_FALSE(window.contextLost());
}

}  // namespace
}  // namespace platform::sdl

// The table drawn at half the 3D resolution still fills the window and looks like the full one
// (it is scaled up, not cropped), while the interface stays at full resolution.
#include <gtest/gtest.h>

#include <cmath>

#include "app/scene/game_scene.hpp"
#include "platform/sdl/gl/gl_context.hpp"
#include "platform/sdl/gl/picture.hpp"
#include "platform/sdl/gl/renderer.hpp"
#include "tests/support/golden_image.hpp"

namespace varnel::app {
namespace {

double meanDifference(const platform::sdl::Picture& a, const platform::sdl::Picture& b) {
    double total = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        total += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    return total / static_cast<double>(a.pixels.size());
}

TEST(RenderScale, HalfResolutionIsScaledUpToTheWindow) {
    varnel::testing::useOffscreenDrivers();
    platform::sdl::GlWindow window(
        platform::sdl::WindowOptions{"scale", 640, 360, false, true, false});
    platform::sdl::FontSet fonts;
    platform::sdl::Renderer renderer(window, fonts);
    platform::Scene scene;
    scene.setScreenSize({640, 360});
    buildGameScene(scene);
    scene.step(1.0 / 60);

    renderer.draw(scene, 640, 360, 0);
    const auto full = platform::sdl::readFramebuffer(640, 360);
    renderer.setRenderScale(0.5f);
    // Magenta everywhere first: any part of the window the scaled picture misses would show it.
    varnel::testing::fillWindow(1, 0, 1);
    renderer.draw(scene, 640, 360, 0);
    EXPECT_EQ(renderer.stats().renderScale, 0.5f);
    const auto half = platform::sdl::readFramebuffer(640, 360);
    EXPECT_LT(meanDifference(full, half), 6.0);
    renderer.setRenderScale(0.1f);  // limited to half
    EXPECT_EQ((renderer.draw(scene, 640, 360, 0), renderer.stats().renderScale), 0.5f);
}

}  // namespace
}  // namespace varnel::app

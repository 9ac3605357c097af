// The cheaper ways of drawing the table for a slow GPU: half the 3D resolution still fills the
// window and looks like the full one, the edge filter looks like multisampling, and the shadow
// map is drawn only as far as casters move.
#include <gtest/gtest.h>

#include <cmath>

#include "app/scene/game_scene.hpp"
#include "platform/core/camera.hpp"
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

// The share of channel values that differ by more than `levels`.
double shareOff(const platform::sdl::Picture& a, const platform::sdl::Picture& b, int levels) {
    std::size_t off = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        off += std::abs(int(a.pixels[i]) - int(b.pixels[i])) > levels ? 1 : 0;
    return static_cast<double>(off) / static_cast<double>(a.pixels.size());
}

// The game's table in a hidden window of the given size, one frame run.
struct Table {
    Table(int width, int height)
        : window((varnel::testing::useOffscreenDrivers(),
                  platform::sdl::WindowOptions{"table", width, height, false, true, false})),
          renderer(window, fonts) {
        scene.setScreenSize({static_cast<float>(width), static_cast<float>(height)});
        buildGameScene(scene);
        scene.step(1.0 / 60);
    }
    platform::sdl::GlWindow window;
    platform::sdl::FontSet fonts;
    platform::sdl::Renderer renderer;
    platform::Scene scene;
};

TEST(RenderScale, HalfResolutionIsScaledUpToTheWindow) {
    Table table(640, 360);
    auto& [window, fonts, renderer, scene] = table;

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

// The cheap edge filter that a slow GPU uses instead of multisampling gives nearly the same
// picture, at full and at half resolution; the shadow map is drawn again only when a caster
// moved, and then only the casters that move.
TEST(RenderScale, TheEdgeFilterLooksLikeMultisamplingAndStillShadowsAreKept) {
    Table table(1280, 720);
    auto& [window, fonts, renderer, scene] = table;

    renderer.draw(scene, 1280, 720, 0);
    EXPECT_TRUE(renderer.stats().shadowsDrawn);
    const auto multisampled = platform::sdl::readFramebuffer(1280, 720);
    renderer.setAntiAliasing(platform::sdl::AntiAliasing::EdgeFilter);
    varnel::testing::fillWindow(1, 0, 1);
    renderer.draw(scene, 1280, 720, 0);
    EXPECT_FALSE(renderer.stats().shadowsDrawn);  // nothing moved
    const auto filtered = platform::sdl::readFramebuffer(1280, 720);
    // Within what the screenshot tests allow of a golden picture.
    EXPECT_LT(meanDifference(multisampled, filtered), 1.5);
    EXPECT_LT(shareOff(multisampled, filtered, 48), 0.005);
    renderer.setRenderScale(0.5f);
    varnel::testing::fillWindow(1, 0, 1);
    renderer.draw(scene, 1280, 720, 0);
    EXPECT_LT(meanDifference(multisampled, platform::sdl::readFramebuffer(1280, 720)), 6.0);

    // A caster that moves is drawn over the still ones every frame, and goes into the still
    // ones' map once it has stopped for a while; the picture is the same as a fresh renderer's.
    platform::Transform& pawn = scene.find("Pawn")->transform();
    pawn.setPosition(pawn.position() + platform::Vec3(0, 0.05f, 0));
    renderer.setRenderScale(1);
    int drawn = 0;
    for (int frame = 0; frame < 40; ++frame)
        drawn += (renderer.draw(scene, 1280, 720, 0), renderer.stats().shadowsDrawn ? 1 : 0);
    EXPECT_EQ(drawn, 31);  // 30 frames moving, then the still map once
    const auto settled = platform::sdl::readFramebuffer(1280, 720);
    platform::sdl::Renderer fresh(window, fonts);
    fresh.setAntiAliasing(platform::sdl::AntiAliasing::EdgeFilter);
    fresh.draw(scene, 1280, 720, 0);
    EXPECT_EQ(meanDifference(settled, platform::sdl::readFramebuffer(1280, 720)), 0.0);
}

// While the camera moves the picture is drawn smaller and still fills the window; the first
// frame at rest is the same picture as before the move.
TEST(RenderScale, AMovingCameraDrawsSmallerAndTheViewAtRestAsBefore) {
    Table table(640, 360);
    auto& [window, fonts, renderer, scene] = table;
    renderer.setAntiAliasing(platform::sdl::AntiAliasing::EdgeFilter);
    renderer.setMotionPixels(160 * 90);
    renderer.draw(scene, 640, 360, 0);
    EXPECT_FALSE(renderer.stats().cameraMoving);  // the first frame has nothing to move from
    const auto before = platform::sdl::readFramebuffer(640, 360);

    platform::Transform& camera = scene.mainCamera()->transform();
    const platform::Vec3 rest = camera.position();
    for (const float offset : {0.02f, 0.0f}) {
        camera.setPosition(rest + platform::Vec3(offset, 0, 0));
        varnel::testing::fillWindow(1, 0, 1);
        renderer.draw(scene, 640, 360, 0);
        EXPECT_TRUE(renderer.stats().cameraMoving);
        EXPECT_EQ(renderer.stats().renderScale, 0.25f);
        EXPECT_LT(meanDifference(before, platform::sdl::readFramebuffer(640, 360)), 12.0);
    }
    renderer.draw(scene, 640, 360, 0);  // back where it was, and still
    EXPECT_FALSE(renderer.stats().cameraMoving);
    EXPECT_EQ(renderer.stats().renderScale, 1.0f);
    EXPECT_EQ(meanDifference(before, platform::sdl::readFramebuffer(640, 360)), 0.0);
}

}  // namespace
}  // namespace varnel::app

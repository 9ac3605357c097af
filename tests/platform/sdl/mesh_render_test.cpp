// The 3D pass: closed meshes are drawn from their outside (far sides culled), also when their
// object is mirrored, and see-through materials blend with what lies behind.
#include <gtest/gtest.h>

#include "platform/core/camera.hpp"
#include "platform/core/light.hpp"
#include "platform/core/mesh_renderer.hpp"
#include "platform/core/scene.hpp"
#include "platform/sdl/gl/gl_context.hpp"
#include "platform/sdl/gl/picture.hpp"
#include "platform/sdl/gl/renderer.hpp"
#include "tests/support/golden_image.hpp"

namespace platform::sdl {
namespace {

class MeshRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        varnel::testing::useOffscreenDrivers();
        window_ = std::make_unique<GlWindow>(WindowOptions{"mesh", 160, 120, false, true, false});
        fonts_ = std::make_unique<FontSet>();
        renderer_ = std::make_unique<Renderer>(*window_, *fonts_);
        scene_.setScreenSize({160, 120});
        scene_.environment().background = {0, 0, 0, 1};
        SceneObject& camera = scene_.createObject("Camera");
        camera.transform().setPosition({0, 0, -3});
        camera.addComponent<Camera>();
        SceneObject& light = scene_.createObject("Light");
        light.transform().setRotation(angleAxis(30, Vec3(1, 0, 0)));
        light.addComponent<Light>();
    }
    MeshRenderer& box(Vec3 position, Vec3 scale, Color color) {
        SceneObject& object = scene_.createObject("Box");
        object.transform().setPosition(position);
        object.transform().setLocalScale(scale);
        auto& r = object.addComponent<MeshRenderer>();
        r.mesh = std::make_shared<const Mesh>(meshes::box(Vec3(1)));
        r.material.color = color;
        r.material.unlit = true;
        return r;
    }
    // The picture after drawing.
    Picture draw() {
        scene_.step(1.0 / 60);
        renderer_->draw(scene_, 160, 120, 0);
        return readFramebuffer(160, 120);
    }
    static std::array<int, 3> at(const Picture& p, int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * 160 + x) * 4;
        return {p.pixels[i], p.pixels[i + 1], p.pixels[i + 2]};
    }
    // The colour at the centre of the window after drawing.
    std::array<int, 3> centre() { return at(draw(), 80, 60); }
    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<FontSet> fonts_;
    std::unique_ptr<Renderer> renderer_;
    Scene scene_;
};

TEST_F(MeshRenderTest, MirroredObjectsStillShowTheirOutside) {
    // A green box inside a mirrored red one: if the red box's near side were culled, its far side
    // would leave the green box in view.
    box({0, 0, 0}, {-1, 1, 1}, {1, 0, 0, 1});
    box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, {0, 1, 0, 1});
    EXPECT_EQ(centre(), (std::array<int, 3>{255, 0, 0}));
}

TEST_F(MeshRenderTest, NearestSurfaceWinsAndSeeThroughBlends) {
    box({0, 0, 1}, {1, 1, 1}, {0, 0, 1, 1});  // behind
    MeshRenderer& front = box({0, 0, 0}, {1, 1, 1}, {0, 1, 0, 1});
    EXPECT_EQ(centre(), (std::array<int, 3>{0, 255, 0}));
    front.material.color = {0, 1, 0, 0.5f};
    const auto blended = centre();
    EXPECT_NEAR(blended[1], 128, 2);
    EXPECT_NEAR(blended[2], 128, 2);
}

TEST_F(MeshRenderTest, ASoftDiscIsOpaqueAtItsCoreFadesToItsRimAndIsClearBeyond) {
    box({0, 0, 1}, {4, 4, 1}, {1, 1, 1, 1});  // a white wall behind
    SceneObject& object = scene_.createObject("Disc");
    auto& disc = object.addComponent<MeshRenderer>();
    disc.mesh = std::make_shared<const Mesh>(meshes::sprite(Vec2(2.0f)));
    disc.material = {{0, 0, 0, 1}, 0.0f, true};
    disc.material.softDisc = 0.5f;
    const Picture p = draw();
    EXPECT_LT(at(p, 80, 60)[0], 10);  // the core, black
    const int halfway = at(p, 106, 60)[0];
    EXPECT_GT(halfway, 30);  // fading
    EXPECT_LT(halfway, 230);
    EXPECT_GT(at(p, 110, 90)[0], 245);  // the square's corner, beyond the rim
}

}  // namespace
}  // namespace platform::sdl

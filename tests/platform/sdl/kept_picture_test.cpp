// The kept 3D picture: after each kind of change, drawing only what changed gives exactly the
// picture of a renderer that draws everything, and redraws little for a small change.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/camera.hpp"
#include "platform/core/light.hpp"
#include "platform/core/mesh_renderer.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/ui.hpp"
#include "platform/sdl/gl/gl_context.hpp"
#include "platform/sdl/gl/picture.hpp"
#include "platform/sdl/gl/renderer.hpp"
#include "tests/support/golden_image.hpp"

namespace platform::sdl {
namespace {

constexpr int kWidth = 320, kHeight = 240;

// Drawn with the edge filter at a scale, on desktop OpenGL or OpenGL ES (the phone's).
struct Mode {
    float scale;
    bool es;
};

class KeptPictureTest : public ::testing::TestWithParam<Mode> {
  protected:
    void SetUp() override {
        varnel::testing::useOffscreenDrivers();
        window_ = std::make_unique<GlWindow>(
            WindowOptions{"kept", kWidth, kHeight, false, true, GetParam().es});
        if (GetParam().es) {
            ASSERT_EQ(window_->flavour(), GlFlavour::Es30);
        }
        fonts_ = std::make_unique<FontSet>();
        kept_ = std::make_unique<Renderer>(*window_, *fonts_);
        full_ = std::make_unique<Renderer>(*window_, *fonts_);
        full_->setKeepPicture(false);
        for (Renderer* r : {kept_.get(), full_.get()}) {
            r->setAntiAliasing(AntiAliasing::EdgeFilter);
            r->setRenderScale(GetParam().scale);
        }
        scene_.setScreenSize({kWidth, kHeight});
        SceneObject& camera = scene_.createObject("Camera");
        camera.transform().setPosition({0, 0.8f, -1.0f});
        camera.transform().setRotation(
            glm::quatLookAtLH(glm::normalize(Vec3(0, -0.8f, 1.0f)), Vec3(0, 1, 0)));
        camera.addComponent<Camera>();
        SceneObject& light = scene_.createObject("Light");
        light.transform().setRotation(
            glm::quatLookAtLH(glm::normalize(Vec3(0.3f, -1.0f, 0.4f)), Vec3(0, 1, 0)));
        light.addComponent<Light>();
    }

    MeshRenderer& add(const char* name, const Mesh& mesh, Vec3 at, Material material) {
        SceneObject& object = scene_.createObject(name);
        object.transform().setPosition(at);
        auto& r = object.addComponent<MeshRenderer>();
        r.mesh = std::make_shared<const Mesh>(mesh);
        r.material = material;
        return r;
    }

    // Draws the scene with both renderers; expects the same picture and returns the share of
    // the 3D picture the kept one drew again (`presented_` the share of the window).
    float drawBoth(const std::string& step) {
        scene_.step(1.0 / 60);
        kept_->draw(scene_, kWidth, kHeight, 0);
        const float redrawn = kept_->stats().redrawn;
        presented_ = kept_->stats().presented;
        const Picture kept = readFramebuffer(kWidth, kHeight);
        full_->draw(scene_, kWidth, kHeight, 0);
        const Picture full = readFramebuffer(kWidth, kHeight);
        int off = 0, worst = 0;
        for (std::size_t i = 0; i < kept.pixels.size(); ++i) {
            const int d = std::abs(int(kept.pixels[i]) - int(full.pixels[i]));
            off += d > 0 ? 1 : 0;
            worst = std::max(worst, d);
        }
        EXPECT_EQ(off, 0) << step << ": " << off << " channel values differ, by up to " << worst;
        return redrawn;
    }

    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<FontSet> fonts_;
    std::unique_ptr<Renderer> kept_, full_;
    Scene scene_;
    float presented_ = 1;
};

TEST_P(KeptPictureTest, EveryKindOfChangeGivesTheFullPicture) {
    Material matte{{0.6f, 0.55f, 0.5f, 1}, 0.0f, false};
    matte.grain = 0.3f;  // its fading reads the neighbouring pixels' values
    const Material glossy{{0.2f, 0.3f, 0.7f, 1}, 0.8f, false};
    add("Floor", meshes::box({1.3f, 0.02f, 1.3f}), {0, -0.01f, 0}, matte);
    // A large mesh round everything: a small change redraws only the parts of it near by.
    add("Hoop", meshes::torus(0.45f, 0.02f, 64, 8), {0, 0.02f, 0}, glossy);
    MeshRenderer& caster = add("Caster", meshes::box(Vec3(0.12f)), {-0.2f, 0.15f, 0}, glossy);
    MeshRenderer& receiver =
        add("Receiver", meshes::cylinder(0.08f, 0.1f, 24), {0.25f, 0, 0.1f}, glossy);
    // High above the camera's view: only its shadow shows.
    MeshRenderer& unseen =
        add("Unseen", meshes::sphere(0.06f, 16, 8), {-0.1f, 0.95f, -0.3f}, glossy);
    MeshRenderer& marker = add("Marker", meshes::box({0.1f, 0.01f, 0.1f}), {0.1f, 0.03f, -0.3f},
                               {{1, 0.5f, 0, 1}, 0, true});
    // Tiles in one plane at one distance: the one drawn last shows, and it must be the same one
    // in every frame. Enough of them that sorting them is not trivially stable.
    for (int i = 0; i < 32; ++i) {
        const float side = 0.2f - 0.005f * static_cast<float>(i % 8);
        add("Tile", meshes::box({side, 0.01f, side}), {-0.3f, 0.005f, -0.3f},
            i % 2 == 0 ? matte : glossy);
    }
    auto picture = std::make_shared<Sprite>();
    picture->width = picture->height = 4;
    for (int i = 0; i < 16; ++i) {
        const std::uint8_t alpha = (i + i / 4) % 2 == 0 ? 255 : 60;
        picture->rgba.insert(picture->rgba.end(), {200, 40, std::uint8_t(i * 16), alpha});
    }
    MeshRenderer& sprite =
        add("Sprite", meshes::sprite({0.15f, 0.15f}), {0, 0.1f, -0.1f}, {{1, 1, 1, 1}, 0, true});
    sprite.texture = picture;

    EXPECT_EQ(drawBoth("first frame"), 1.0f);
    EXPECT_EQ(drawBoth("nothing changed"), 0.0f);
    SceneObject* added = nullptr;
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"a caster moves a little",
         [&] {
             caster.transform().setPosition({-0.19f, 0.15f, 0.01f});
         }},
        {"its shadow reaches the receiver",
         [&] {
             caster.transform().setPosition({0.15f, 0.2f, -0.05f});
         }},
        {"it turns", [&] { caster.transform().setRotation(angleAxis(30, Vec3(0, 1, 0))); }},
        {"a caster out of view moves its shadow",
         [&] {
             unseen.transform().setPosition({0.05f, 0.95f, -0.25f});
         }},
        {"the receiver moves into a shadow",
         [&] {
             receiver.transform().setPosition({0.3f, 0, 0.2f});
         }},
        {"a colour changes",
         [&] {
             receiver.material.color = {0.9f, 0.1f, 0.1f, 1};
         }},
        {"the shine changes", [&] { caster.material.smoothness = 0.2f; }},
        {"a caster stops casting", [&] { caster.castShadows = false; }},
        {"it casts again", [&] { caster.castShadows = true; }},
        {"an unlit mark moves",
         [&] {
             marker.transform().setPosition({0.12f, 0.03f, -0.28f});
         }},
        {"the sprite moves in front of the caster",
         [&] {
             sprite.transform().setPosition({0.12f, 0.2f, -0.15f});
         }},
        {"the sprite's picture changes",
         [&] { sprite.texture = std::make_shared<Sprite>(*picture); }},
        {"the caster goes", [&] { caster.object().setActive(false); }},
        {"and comes back", [&] { caster.object().setActive(true); }},
        {"the mesh changes",
         [&] { caster.mesh = std::make_shared<const Mesh>(meshes::sphere(0.07f, 16, 8)); }},
        {"an object appears",
         [&] {
             added = &add("Added", meshes::box(Vec3(0.1f)), {-0.3f, 0.05f, 0.2f}, glossy).object();
         }},
        {"and is destroyed", [&] { scene_.destroy(*added); }},
    };
    for (const auto& [step, change] : steps) {
        change();
        const float redrawn = drawBoth(step);
        EXPECT_GT(redrawn, 0.0f) << step;
        EXPECT_LT(redrawn, 0.6f) << step;
        // The kept picture stays right once the change is over.
        drawBoth(std::string(step) + ", a frame later");
    }
    // Shadow casters that have settled go into the still shadow map: nothing to redraw.
    for (int frame = 0; frame < 40; ++frame) drawBoth("settling");
    EXPECT_EQ(drawBoth("settled"), 0.0f);
    // A small step redraws a small part.
    unseen.transform().setPosition({0.05f, 0.95f, -0.24f});
    EXPECT_LT(drawBoth("a small step"), 0.15f);
    // The view moving draws everything again.
    scene_.find("Camera")->transform().setPosition({0.01f, 0.8f, -1.0f});
    EXPECT_EQ(drawBoth("the camera moves"), 1.0f);
    scene_.environment().ambient = {0.5f, 0.5f, 0.5f, 1};
    EXPECT_EQ(drawBoth("the ambient light changes"), 1.0f);
}

// The interface over the table: drawing the window's picture again only where it changed gives
// the whole picture, and nothing is drawn again while nothing changes.
TEST_P(KeptPictureTest, InterfaceChangesGiveTheFullPicture) {
    add("Floor", meshes::box({1.3f, 0.02f, 1.3f}), {0, -0.01f, 0},
        {{0.6f, 0.55f, 0.5f, 1}, 0, false});
    MeshRenderer& box = add("Box", meshes::box(Vec3(0.12f)), {-0.2f, 0.1f, 0},
                            {{0.2f, 0.3f, 0.7f, 1}, 0.8f, false});
    SceneObject& canvas = scene_.createObject("Canvas");
    canvas.addComponent<Canvas>();
    auto graphic = [&](const char* name, Vec2 at, Vec2 size) -> SceneObject& {
        SceneObject& o = scene_.createObject(name, &canvas);
        auto& rect = o.addComponent<UiRect>();
        rect.anchoredPosition = at;
        rect.sizeDelta = size;
        return o;
    };
    // A see-through layer over all of it, as a menu dims the table, and controls on it.
    auto& dim = graphic("Dim", {0, 0}, {1280, 720}).addComponent<Image>();
    dim.color = {0, 0, 0, 0.5f};
    auto& panel = graphic("Panel", {-200, 100}, {300, 200}).addComponent<Image>();
    panel.color = {0.9f, 0.9f, 0.9f, 0.8f};
    SceneObject& badge = graphic("Badge", {150, -150}, {120, 120});
    auto& ring = badge.addComponent<Image>();
    ring.fillMethod = FillMethod::Radial;
    ring.fillAmount = 0.3f;
    auto& label = graphic("Label", {0, 200}, {600, 80}).addComponent<Text>();
    label.setText("1234");
    label.setFontSize(48);

    drawBoth("first frame");
    EXPECT_EQ(presented_, 1.0f);
    drawBoth("nothing changed");
    EXPECT_EQ(presented_, 0.0f);
    const std::pair<const char*, std::function<void()>> steps[] = {
        // The same size of texture again: GL may give the new one the old one's name.
        {"a text changes", [&] { label.setText("4321"); }},
        {"a colour changes",
         [&] {
             panel.color = {0.2f, 0.8f, 0.3f, 0.8f};
         }},
        {"a control moves",
         [&] {
             panel.object().getComponent<UiRect>()->anchoredPosition = {-180, 90};
         }},
        {"a fill grows", [&] { ring.fillAmount = 0.6f; }},
        {"a control between others goes", [&] { panel.object().setActive(false); }},
        {"and comes back", [&] { panel.object().setActive(true); }},
        {"the table changes under the layer",
         [&] {
             box.transform().setPosition({-0.15f, 0.1f, 0.02f});
         }},
    };
    for (const auto& [step, change] : steps) {
        change();
        drawBoth(step);
        EXPECT_GT(presented_, 0.0f) << step;
        EXPECT_LT(presented_, 0.6f) << step;
        drawBoth(std::string(step) + ", a frame later");
    }
}

// Multisampled, the picture is drawn whole every frame.
TEST_P(KeptPictureTest, MultisamplingDrawsEverything) {
    add("Box", meshes::box(Vec3(0.2f)), {0, 0.1f, 0}, {});
    kept_->setAntiAliasing(AntiAliasing::Multisample);
    full_->setAntiAliasing(AntiAliasing::Multisample);
    drawBoth("first frame");
    EXPECT_EQ(drawBoth("nothing changed"), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Modes, KeptPictureTest,
                         ::testing::Values(Mode{1.0f, false}, Mode{0.75f, false}, Mode{1.0f, true}),
                         [](const ::testing::TestParamInfo<Mode>& mode) {
                             return std::string(mode.param.es          ? "OpenGlEs"
                                                : mode.param.scale < 1 ? "Scaled"
                                                                       : "FullSize");
                         });

}  // namespace
}  // namespace platform::sdl

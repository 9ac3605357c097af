// Screenshot test of the text layer through the renderer: one sample line in each of the 38
// interface languages, and one Persian line through the Arabic shaper. Compared with the
// committed golden image; see tests/support/golden_image.hpp for how to refresh it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/core/scene.hpp"
#include "platform/core/ui.hpp"
#include "platform/sdl/gl/gl_context.hpp"
#include "platform/sdl/gl/renderer.hpp"
#include "platform/sdl/text/arabic_shaper.hpp"
#include "tests/support/golden_image.hpp"

namespace platform::sdl {
namespace {

void addLine(Scene& scene, SceneObject& canvas, const std::string& text, int index,
             TextAlign align) {
    SceneObject& line = scene.createObject("Line" + std::to_string(index), &canvas);
    auto& rect = line.addComponent<UiRect>();
    const int column = index / 20, row = index % 20;
    rect.anchorMin = rect.anchorMax = {column == 0 ? 0.25f : 0.75f, 1.0f};
    rect.anchoredPosition = {0, -22.0f - 34.0f * row};
    rect.sizeDelta = {600, 32};
    auto& t = line.addComponent<Text>();
    t.setText(text);
    t.setFontSize(22);
    t.align = align;
    t.color = {0.95f, 0.93f, 0.88f, 1};
}

TEST(Screenshot, TextPanelOfEveryLanguage) {
    varnel::testing::useOffscreenDrivers();
    GlWindow window(WindowOptions{"text", 1280, 720, false, true, false});
    FontSet fonts;
    Renderer renderer(window, fonts);
    Scene scene;
    scene.setScreenSize({1280, 720});
    scene.environment().background = {0.1f, 0.12f, 0.15f, 1};
    SceneObject& canvas = scene.createObject("Canvas");
    canvas.addComponent<Canvas>();

    std::ifstream samples(VARNEL_TEST_DATA "/language_samples.txt");
    int index = 0;
    for (std::string line; std::getline(samples, line); ++index) {
        const bool rightToLeft = line.rfind("ar ", 0) == 0 || line.rfind("fa ", 0) == 0;
        addLine(scene, canvas, line, index, rightToLeft ? TextAlign::Right : TextAlign::Left);
    }
    ASSERT_EQ(index, 38);
    addLine(scene, canvas, "fa " + shapeArabicForDisplay("شطرنج بازی کنیم 2"), index,
            TextAlign::Right);

    scene.step(1.0 / 60);
    renderer.draw(scene, 1280, 720, 0.0);
    EXPECT_EQ(renderer.stats().textRasters, 39);
    const Picture picture = readFramebuffer(1280, 720);
    EXPECT_EQ(varnel::testing::compareWithGolden(picture, VARNEL_TEST_GOLDEN "/text_panel.png"),
              "");

    // Nothing changed: the next frame rasterises no text again.
    scene.step(1.0 / 60);
    renderer.draw(scene, 1280, 720, 0.0);
    EXPECT_EQ(renderer.stats().textRasters, 0);
    EXPECT_EQ(renderer.stats().meshUploads, 0);
}

}  // namespace
}  // namespace platform::sdl

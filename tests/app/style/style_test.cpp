// The one interface style on the game's screens: every control of the menu, the consent dialog,
// the match screen and the flat board shows a pressed and a disabled look that a player can tell
// from its normal one, a press and release go through those looks, and the name banners hold
// the longest default name of any language at 1280x720 and 720x1280, sliding wholly off screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/board2d/board2d_scene.hpp"
#include "app/match/match_scene.hpp"
#include "app/scene/game_scene.hpp"
#include "app/style/control_look.hpp"
#include "game/localization/LanguageFile.h"
#include "game/match/PlayerName.h"
#include "platform/core/arabic_text.hpp"
#include "platform/core/data_files.hpp"
#include "platform/core/headless_runner.hpp"
#include "platform/sdl/gl/picture.hpp"
#include "platform/sdl/text/font_set.hpp"
#include "platform/sdl/text/text_rasterizer.hpp"
#include "tests/app/menu/menu_table.hpp"

namespace varnel::app {
namespace {

using platform::SceneObject;
using platform::Vec2;
using style::ControlLook;

void forEachObject(const SceneObject& o, const std::function<void(const SceneObject&)>& f) {
    f(o);
    for (const SceneObject* child : o.children()) forEachObject(*child, f);
}

void forEachObject(const platform::Scene& scene, const std::function<void(const SceneObject&)>& f) {
    for (const SceneObject* root : scene.roots()) forEachObject(*root, f);
}

// The share of pixels that a player sees differently when `a` and `b`, tinted by `tint`, lie
// over a mid-grey table: a channel off by more than 8 levels.
double visibleDifference(const platform::Sprite& a, const platform::Sprite& b,
                         platform::Color tint) {
    if (a.width != b.width || a.height != b.height) return 1.0;
    const float tints[3] = {tint.r, tint.g, tint.b};
    std::size_t differing = 0;
    for (std::size_t p = 0; p + 3 < a.rgba.size(); p += 4) {
        bool differs = false;
        for (int c = 0; c < 3; ++c) {
            const auto seen = [&](const platform::Sprite& s) {
                const float alpha = s.rgba[p + 3] / 255.0f;
                return s.rgba[p + c] * tints[c] * alpha + 128.0f * (1.0f - alpha);
            };
            differs = differs || std::abs(seen(a) - seen(b)) > 8.0f;
        }
        differing += differs ? 1 : 0;
    }
    return static_cast<double>(differing) / static_cast<double>(a.rgba.size() / 4);
}

// Every control in `scene` has a look whose three states differ visibly from each other (for
// surfaces the game tints, in white and in black); returns how many controls it checked.
int expectEveryControlShowsItsStates(const platform::Scene& scene) {
    int controls = 0;
    forEachObject(scene, [&](const SceneObject& o) {
        if (o.getComponent<platform::Selectable>() == nullptr) return;
        ++controls;
        const auto* look = o.getComponent<ControlLook>();
        ASSERT_NE(look, nullptr) << o.name() << " has no look";
        for (const ControlLook::States& states : look->looks) {
            for (platform::Color tint :
                 {platform::Color{1, 1, 1, 1}, platform::Color{0, 0, 0, 1}}) {
                for (auto [i, j] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}}) {
                    EXPECT_GT(visibleDifference(*states[i], *states[j], tint), 0.02)
                        << o.name() << ": states " << i << " and " << j;
                }
            }
        }
    });
    return controls;
}

TEST(InterfaceStyle, EveryControlOfTheMenuAndTheMatchShowsPressedAndDisabled) {
    testing::MenuTable table;
    // The consent dialog, the menu with its keypad and panels, the match screen with its
    // promotion and emoji buttons.
    EXPECT_GT(expectEveryControlShowsItsStates(table.scene), 60);
}

TEST(InterfaceStyle, EveryControlOfTheFlatBoardShowsPressedAndDisabled) {
    platform::Scene scene;
    platform::HeadlessRunner runner(scene, 1.0 / 60.0);
    board2d::buildBoard2dScene(scene);
    board2d::buildBoard(scene);
    board2d::buildGameOverPanel(scene);
    // Menu: two toggles, the slider, play and quit; board: four buttons; game over: two.
    EXPECT_EQ(expectEveryControlShowsItsStates(scene), 11);
}

TEST(InterfaceStyle, APressShowsThePressedLookUntilReleaseAndADisabledControlIsDimmed) {
    testing::MenuTable table;
    table.click("DialogButton2");
    SceneObject& audio = table.object("AudioButton");
    const auto& look = *audio.getComponent<ControlLook>();
    const auto& image = *audio.getComponent<platform::Image>();
    const auto soundOn = look.looks[0];
    ASSERT_EQ(image.sprite, soundOn[0]);
    Vec2 centre;
    ASSERT_TRUE(table.runner.screenPointOf("AudioButton", centre));
    table.runner.pressAt(centre);
    EXPECT_EQ(image.sprite, soundOn[1]);
    // Held, though dragged off the button; let go there, it was no click.
    table.runner.dragTo(centre - Vec2(300, 0));
    EXPECT_EQ(image.sprite, soundOn[1]);
    table.runner.releaseAt(centre - Vec2(300, 0));
    EXPECT_EQ(image.sprite, soundOn[0]);
    // A click switches the sound off: the muted speaker, unpressed once let go.
    table.runner.pressAt(centre);
    table.runner.releaseAt(centre);
    EXPECT_EQ(image.sprite, look.looks[1][0]);

    SceneObject& one = table.object("OptionButton0");
    auto& button = *one.getComponent<platform::Button>();
    const auto& caption = *one.findChild("Label")->getComponent<platform::Text>();
    const float shownAlpha = caption.color.a;
    button.interactable = false;
    table.runner.step();
    EXPECT_EQ(one.getComponent<platform::Image>()->sprite,
              one.getComponent<ControlLook>()->looks[0][2]);
    EXPECT_LT(caption.color.a, shownAlpha);
    ASSERT_TRUE(table.runner.screenPointOf("OptionButton0", centre));
    table.runner.pressAt(centre);
    EXPECT_EQ(one.getComponent<platform::Image>()->sprite,
              one.getComponent<ControlLook>()->looks[0][2])
        << "a disabled control does not press in";
    table.runner.releaseAt(centre);
}

TEST(InterfaceStyle, TheStateFollowsInTheLookTheGameSwitchedTo) {
    platform::Scene scene;
    platform::HeadlessRunner runner(scene, 1.0 / 60.0);
    SceneObject& canvas = scene.createObject("Canvas");
    canvas.addComponent<platform::Canvas>();
    SceneObject& o = scene.createObject("Play", &canvas);
    o.addComponent<platform::UiRect>().sizeDelta = {200, 80};
    auto& button = o.addComponent<platform::Button>();
    auto& look = o.addComponent<ControlLook>();
    look.control = &button;
    look.image = &o.addComponent<platform::Image>();
    look.looks = {style::surfaceStates({200, 80}, {style::colour::kAccent}),
                  style::surfaceStates({200, 80}, {style::colour::kReady})};
    look.image->sprite = look.looks[0][0];
    runner.step();
    look.image->sprite = look.looks[1][0];  // as the menu does once a join code is complete
    runner.pressAt({640, 360});
    EXPECT_EQ(look.image->sprite, look.looks[1][1]);
    runner.releaseAt({640, 360});
    EXPECT_EQ(look.image->sprite, look.looks[1][0]);
}

// The rows of `picture` that carry ink.
int inkHeight(const platform::sdl::Picture& picture) {
    const std::size_t channels =
        picture.pixels.size() /
        std::max<std::size_t>(1, std::size_t(picture.width) * picture.height);
    int first = picture.height, last = -1;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::size_t at = (std::size_t(y) * picture.width + x) * channels + channels - 1;
            if (picture.pixels[at] > 32) {
                first = std::min(first, y);
                last = std::max(last, y);
            }
        }
    }
    return last - first + 1;
}

// The longest of the default names (players and computer) in any language, as the screen gets it.
std::vector<std::pair<std::string, std::string>> defaultNames() {
    const platform::DataFiles files(VARNEL_TEST_ASSETS);
    std::vector<std::pair<std::string, std::string>> names;
    for (const auto& entry : std::filesystem::directory_iterator(files.folder() / "languages")) {
        const std::string code = entry.path().filename().string();
        const game::LanguageFile file =
            game::ParseLanguageFile(*files.readText("languages/" + code));
        for (const auto& [key, value] : file.entries) {
            if (key != "player 1" && key != "player 2" && key != "computer") continue;
            const bool arabic = code == "ar" || code == "fa";
            names.emplace_back(code, arabic ? platform::prepareArabicText(value) : value);
        }
    }
    return names;
}

// The text layer's fonts for a language, loaded once.
platform::sdl::FontSet& fontsFor(const std::string& code) {
    static std::map<std::string, std::unique_ptr<platform::sdl::FontSet>> loaded;
    auto& fonts = loaded[code];
    if (fonts == nullptr)
        fonts = std::make_unique<platform::sdl::FontSet>(platform::sdl::FontSet::defaultFolders(),
                                                         platform::sdl::cjkFaceIndexFor(code));
    return *fonts;
}

TEST(InterfaceStyle, BannersHoldEveryDefaultNameAtBothWindowShapesAndSlideWhollyOff) {
    const auto names = defaultNames();
    ASSERT_EQ(names.size(), 38u * 3u);
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{720, 1280}}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        platform::Scene scene;
        platform::HeadlessRunner runner(scene, 1.0 / 60.0, screen);
        const TableScene table = buildGameScene(scene);
        const MatchScene match = wireMatch(scene, table, nullptr);
        runner.step();
        for (game::PlayerName* banner : match.game->playerNames) {
            banner->ShowName();
            runner.runFor(0.5);
            scene.layoutUi();
            const platform::Rect shown = banner->rect->screenRect();
            EXPECT_GE(shown.y, 0.0f);
            EXPECT_GE(shown.x, 0.0f);
            EXPECT_LE(shown.x + shown.width, screen.x);
            // The text's room: the body inside the shadow's rim, less the rounded ends.
            const platform::Rect room =
                banner->text->object().getComponent<platform::UiRect>()->screenRect();
            const float body = shown.height - 2.0f * style::kRim;
            const auto* canvas = scene.find("MatchCanvas")->getComponent<platform::Canvas>();
            const int pixels = static_cast<int>(
                std::lround(banner->text->fontSize() * canvas->scaleFactor(screen)));
            for (const auto& [code, name] : names) {
                platform::sdl::FontSet& fonts = fontsFor(code);
                platform::sdl::TextRasterizer rasterizer(fonts);
                const auto picture = rasterizer.render(name, pixels);
                EXPECT_LE(picture.width, room.width) << code << " \"" << name << "\"";
                EXPECT_LE(inkHeight(picture), body) << code << " \"" << name << "\"";
            }
            runner.runFor(2.0);
            scene.layoutUi();
            const platform::Rect gone = banner->rect->screenRect();
            EXPECT_LE(gone.y + gone.height, 0.0f) << "the banner, its shadow too, is off screen";
        }
    }
}

// The consent dialog lays its text out a line at a time: in every language each line fits its
// room at its own size (nothing shrinks), the lines put together are the whole text, and the
// dialog fits the shorter side of either window shape (720 canvas units).
TEST(InterfaceStyle, TheConsentTextFitsLineByLineInEveryLanguage) {
    for (const std::string_view code : game::Localization::kSupportedCodes) {
        SCOPED_TRACE(std::string(code));
        testing::MenuTable t{std::string(code)};
        const SceneObject& box = t.object("ConsentBox");
        const float height = box.getComponent<platform::UiRect>()->sizeDelta.y;
        EXPECT_LE(height, 680.0f);
        std::string shown;
        for (const SceneObject* child : box.children()) {
            if (!child->name().starts_with("Line")) continue;
            const auto& line = *child->getComponent<platform::Text>();
            EXPECT_EQ(line.text().find('\n'), std::string::npos);
            const auto picture = platform::sdl::TextRasterizer(fontsFor(std::string(code)))
                                     .render(line.text(), static_cast<int>(line.fontSize()));
            EXPECT_LE(picture.width, child->getComponent<platform::UiRect>()->sizeDelta.x)
                << line.text();
            shown += line.text();
        }
        std::string whole;
        for (int n = 1; n <= 3; ++n)
            whole += t.menu.localization->GetTextValue("consent line " + std::to_string(n));
        std::erase(whole, ' ');
        std::erase(shown, ' ');
        EXPECT_EQ(shown, whole);
    }
}

}  // namespace
}  // namespace varnel::app

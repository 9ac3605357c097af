/*
 * Checks the layout, draw order and controls of the user interface without drawing anything. The
 * layout tests build objects under a Canvas, set anchors and sizes, and call scene.layoutUi(),
 * which works out the screen rectangles and returns the items to draw in order. Controls are
 * driven through their own methods, such as click and setValue, or through pointer events followed
 * by scene.step. Their listeners collect what was announced, so a test can also see which changes
 * stayed silent.
 */
#include "platform/core/ui.hpp"

#include <gtest/gtest.h>

#include "platform/core/scene.hpp"

namespace platform {
namespace {

class UiTest : public testing::Test {
  protected:
    void SetUp() override {
        // This is the canvas's reference size, so one layout unit is one pixel unless a test
        // changes the screen.
        scene.setScreenSize({1280, 720});
        canvas.addComponent<Canvas>();
    }
    // A child of `parent` with a rectangle and an image.
    UiRect& addRect(const char* name, SceneObject& parent) {
        SceneObject& o = scene.createObject(name, &parent);
        o.addComponent<Image>();
        return o.addComponent<UiRect>();
    }
    // The order of these members matters: the scene is given the log's address and the canvas
    // object is created in the scene, so each needs the one before it.
    Log log{nullptr};
    Scene scene{&log};
    SceneObject& canvas = scene.createObject("Canvas");
};

TEST_F(UiTest, AnchoredRectanglesResolveAgainstTheParent) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Rect expected;  // pixels, y down, on a 1280 x 720 screen at the reference size
    };
    // Positions count upwards from the anchor, while the expected rectangles count down from the
    // top. For "bottom left" the top edge is 720 - 20 - 50 = 650. Where the anchors differ, the
    // size is added to the span between them: "stretched" is 1280 - 40 = 1240 wide, with 20 left
    // free on either side.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {590, 335, 100, 50}},
        {"moved up",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 120},
         {100, 50},
         {590, 215, 100, 50}},
        {"bottom left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 650, 100, 50}},
        {"top right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1170, 10, 100, 50}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1240, 700}},
        {"top band", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 0, 1280, 80}},
    };
    for (const Case& c : cases) {
        UiRect& r = addRect(c.name, canvas);
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.anchoredPosition = c.position;
        r.sizeDelta = c.size;
    }
    scene.layoutUi();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rectangles are looked up again by name, so the names in the table must differ.
        EXPECT_EQ(scene.find(c.name)->getComponent<UiRect>()->screenRect(), c.expected);
    }
}

TEST_F(UiTest, ChildrenFollowTheParentsRectangleAndScale) {
    UiRect& panel = addRect("panel", canvas);
    panel.sizeDelta = {200, 100};
    UiRect& bar = addRect("bar", panel.object());
    // The anchors span the panel's bottom edge, so the bar takes its width from the panel. The
    // panel covers y 310 to 410, and a bar 10 high standing on that edge starts at 400.
    bar.anchorMin = {0, 0};
    bar.anchorMax = {1, 0};
    bar.pivot = {0.5f, 0};
    bar.sizeDelta = {0, 10};
    EXPECT_EQ(scene.layoutUi().items.size(), 2u);
    EXPECT_EQ(bar.screenRect(), (Rect{540, 400, 200, 10}));
    // Scaling the panel about its centre (the pivot) scales everything in it.
    panel.object().transform().setLocalScale({0.5f, 0.5f, 1});
    scene.layoutUi();
    EXPECT_EQ(panel.screenRect(), (Rect{590, 335, 100, 50}));
    // At half scale the panel's bottom edge is at 385 and the bar is 5 high, which puts its top at
    // 380.
    EXPECT_EQ(bar.screenRect(), (Rect{590, 380, 100, 5}));
    panel.object().transform().setLocalScale({0, 0, 0});  // a closed panel has no area
    scene.layoutUi();
    EXPECT_EQ(bar.screenRect().width, 0.0f);
    EXPECT_TRUE(scene.layoutUi().items.empty());  // nothing in it is drawn or pressed
}

TEST_F(UiTest, CanvasScalesToOtherScreens) {
    UiRect& r = addRect("r", canvas);
    r.anchorMin = r.anchorMax = r.pivot = {0, 0};
    r.sizeDelta = {100, 100};
    struct Case {
        Vec2 screen;
        float match, side;
    };
    // A screen of 720 x 1280 has the ratios 0.5625 in width and 1.7778 in height to the reference.
    // Match 0 takes the first and match 1 the second. Match 0.5 takes their geometric mean,
    // sqrt(0.5625 * 1.7778) = 1, so the side stays 100; a plain average would give about 117.
    const Case cases[] = {
        {{2560, 1440}, 0.5f, 200},       {{640, 360}, 0.5f, 50},   {{720, 1280}, 0.0f, 56.25f},
        {{720, 1280}, 1.0f, 177.77778f}, {{720, 1280}, 0.5f, 100},
    };
    for (const Case& c : cases) {
        scene.setScreenSize(c.screen);
        canvas.getComponent<Canvas>()->matchWidthOrHeight = c.match;
        scene.layoutUi();
        EXPECT_NEAR(r.screenRect().width, c.side, 1e-3f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

TEST_F(UiTest, DrawOrderIsTheTreeOrderAndSkipsHiddenParts) {
    UiRect& back = addRect("back", canvas);
    addRect("front", canvas);
    addRect("label", back.object());
    SceneObject& overlayCanvas = scene.createObject("Overlay");
    overlayCanvas.addComponent<Canvas>().sortOrder = 1;
    addRect("dialog", overlayCanvas);
    // The overlay was created after but sorts above; within a canvas, parents before children.
    auto names = [&] {
        std::vector<std::string> n;
        for (const UiItem& item : scene.layoutUi().items)
            n.push_back(item.graphic->object().name());
        return n;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"back", "label", "front", "dialog"}));
    // Deactivating an object takes its children with it, so "label" disappears too. "front" stays
    // active and is left out because its Image is disabled.
    back.object().setActive(false);
    scene.find("front")->getComponent<Image>()->setEnabled(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"dialog"}));
}

TEST_F(UiTest, TextVersionChangesOnlyWithTheText) {
    Text& t = scene.createObject("label").addComponent<Text>();
    const auto v0 = t.version();
    t.setText("Player 1");
    const auto v1 = t.version();
    // Setting the same text again must not count as a change.
    t.setText("Player 1");
    t.color = {1, 0, 0, 1};  // colour is applied when drawing, no new raster
    EXPECT_EQ(t.version(), v1);
    // The text stays the same, but a new size needs a new raster, so the version has to move.
    t.setFontSize(30);
    EXPECT_NE(v0, v1);
    EXPECT_NE(t.version(), v1);
}

TEST_F(UiTest, ControlsReactToTheirOwnCalls) {
    SceneObject& o = scene.createObject("controls", &canvas);
    Button& button = o.addComponent<Button>();
    int clicks = 0;
    button.onClick.add([&] { ++clicks; });
    button.click();
    button.interactable = false;
    button.click();
    EXPECT_EQ(clicks, 1);

    Image& check = scene.createObject("check").addComponent<Image>();
    Toggle& toggle = scene.createObject("toggle").addComponent<Toggle>();
    toggle.graphic = &check;
    std::vector<bool> changes;
    toggle.onValueChanged.add([&](bool on) { changes.push_back(on); });
    toggle.setIsOn(true);
    toggle.setIsOn(true);
    // The second argument turns the notice off: the state and the check mark change, but the
    // listener is not called.
    toggle.setIsOn(false, false);
    EXPECT_EQ(changes, (std::vector<bool>{true}));
    EXPECT_FALSE(check.enabled());

    UiRect& fill = scene.createObject("fill").addComponent<UiRect>();
    Image& bar = scene.createObject("bar").addComponent<Image>();
    Slider& slider = scene.createObject("slider").addComponent<Slider>();
    slider.fill = &fill;
    slider.fillImage = &bar;
    slider.minValue = 1;
    slider.maxValue = 3;
    slider.wholeNumbers = true;
    std::vector<float> values;
    slider.onValueChanged.add([&](float v) { values.push_back(v); });
    // With whole numbers in 1..3, 2.4 rounds to 2 and 9 is limited to 3. The following 3 changes
    // nothing, so only two values are announced.
    slider.setValue(2.4f);
    slider.setValue(9);
    slider.setValue(3);
    EXPECT_EQ(values, (std::vector<float>{2, 3}));
    EXPECT_EQ(fill.anchorMax.x, 1.0f);
    slider.setValue(2, false);
    // The fill is the value's place in the range, (2 - 1) / (3 - 1) = 0.5, and it follows even a
    // silent change.
    EXPECT_EQ(bar.fillAmount, 0.5f);
}

// A control is pressed from the pointer going down on it (or on a graphic of its children)
// until the pointer comes up, wherever it went meanwhile; never while it cannot be used.
TEST_F(UiTest, AControlIsPressedWhileThePointerHoldsIt) {
    UiRect& rect = addRect("button", canvas);
    rect.sizeDelta = {200, 100};
    Button& button = rect.object().addComponent<Button>();
    // The icon sits in the middle of the button and so receives the press at the screen's centre.
    addRect("icon", rect.object()).sizeDelta = {50, 50};
    const auto frame = [this] { scene.step(1.0 / 60.0); };
    frame();
    EXPECT_FALSE(button.pressed());
    scene.input().pointerDown({640, 360});  // on the icon, which the button handles
    frame();
    EXPECT_TRUE(button.pressed());
    // This point is far outside the button, which covers x 540 to 740 and y 310 to 410.
    scene.input().pointerMove({10, 10});
    frame();
    EXPECT_TRUE(button.pressed());
    scene.input().pointerUp({10, 10});
    frame();
    EXPECT_FALSE(button.pressed());

    scene.input().pointerDown({640, 360});
    frame();
    button.interactable = false;
    // No frame runs between the change and the check: pressed() must take the present state into
    // account, although the pointer is still down.
    EXPECT_FALSE(button.pressed());
    button.interactable = true;
    rect.object().setActive(false);
    EXPECT_FALSE(button.pressed());
    rect.object().setActive(true);
    // The pointer comes up first, so that the press beside the button is a new one.
    scene.input().pointerUp({640, 360});
    frame();
    scene.input().pointerDown({1200, 700});  // beside it
    frame();
    EXPECT_FALSE(button.pressed());
}

TEST_F(UiTest, InputFieldShowsTextOrPlaceholderAndCountsCharacters) {
    SceneObject& field = scene.createObject("name", &canvas);
    Text& view = scene.createObject("Text", &field).addComponent<Text>();
    Text& hint = scene.createObject("Placeholder", &field).addComponent<Text>();
    hint.setText("player 1...");
    InputField& input = field.addComponent<InputField>();
    input.textView = &view;
    input.placeholder = &hint;
    // The limit counts characters: "Zoë" uses three of the six although it is four bytes long, so
    // three more fit and the "!" is dropped.
    input.characterLimit = 6;
    std::vector<std::string> changes;
    input.onValueChanged.add([&](const std::string& t) { changes.push_back(t); });

    input.setText("");
    EXPECT_TRUE(changes.empty());  // no change, no notice
    input.type("Zoë");
    EXPECT_EQ(input.displayedText(), "Zoë");
    EXPECT_FALSE(hint.enabled());
    input.type("日本語!");  // six characters at most, whatever their byte length
    EXPECT_EQ(input.text(), "Zoë日本語");
    // One backspace removes a whole character, here three bytes of UTF-8. Cutting single bytes
    // would leave broken text.
    input.backspace();
    input.backspace();
    input.backspace();
    EXPECT_EQ(input.text(), "Zoë");
    input.backspace();
    EXPECT_EQ(input.text(), "Zo");
    // Clearing the text brings the placeholder back and is announced as the final, empty entry
    // below.
    input.setText("");
    EXPECT_TRUE(hint.enabled());
    EXPECT_EQ(changes,
              (std::vector<std::string>{"Zoë", "Zoë日本語", "Zoë日本", "Zoë日", "Zoë", "Zo", ""}));
}

}  // namespace
}  // namespace platform

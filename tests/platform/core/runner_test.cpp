/*
 * Plays a small scene through the headless runner, which needs no window and turns object names
 * into pointer presses on a 1280 by 720 screen. SetUp builds a camera, a 3D square and a canvas
 * with a button and an input field. The tests then click, type, drag and step time, and read the
 * results from counters and from the scene's clock and input. A press goes to whatever lies on top
 * at that point, not necessarily to the object named.
 */
#include <gtest/gtest.h>

#include "platform/core/camera.hpp"
#include "platform/core/collider.hpp"
#include "platform/core/headless_runner.hpp"
#include "platform/core/ui.hpp"

namespace platform {
namespace {

// A small menu over a 3D square, built the way the game builds its scene.
class RunnerTest : public testing::Test {
  protected:
    // Counts presses, not completed clicks, since it listens to onPointerDown.
    struct Square : ComponentOf<Square> {
        int touches = 0;
        void onPointerDown(const PointerEvent&) override { ++touches; }
    };

    void SetUp() override {
        SceneObject& cam = scene.createObject("Main Camera");
        cam.transform().setPosition({0, 1, -1});
        // From (0, 1, -1), a 45° downward tilt aims the camera at the origin.
        cam.transform().setEulerAngles({45, 0, 0});
        cam.addComponent<Camera>();

        SceneObject& e4 = scene.createObject("e4");
        e4.addComponent<Collider>().size = {0.04f, 0.01f, 0.04f};
        square = &e4.addComponent<Square>();

        SceneObject& canvas = scene.createObject("Canvas");
        canvas.addComponent<Canvas>();
        SceneObject& play = scene.createObject("Play", &canvas);
        UiRect& playRect = play.addComponent<UiRect>();
        // Anchors and pivot coincide at the middle of the edge y = 0, which keeps the button clear
        // of the square in the view.
        playRect.anchorMin = playRect.anchorMax = {0.5f, 0};
        playRect.pivot = {0.5f, 0};
        playRect.sizeDelta = {200, 60};
        play.addComponent<Image>();
        play.addComponent<Button>().onClick.add([this] { ++plays; });

        SceneObject& name = scene.createObject("NameInput", &canvas);
        UiRect& nameRect = name.addComponent<UiRect>();
        nameRect.anchoredPosition = {0, 300};
        nameRect.sizeDelta = {300, 50};
        name.addComponent<Image>();
        field = &name.addComponent<InputField>();
        field->textView = &scene.createObject("Text", &name).addComponent<Text>();
    }

    Log log{nullptr};
    Scene scene{&log};
    // Declared after the scene it drives; frames last 1/60 s.
    HeadlessRunner runner{scene, 1.0 / 60, {1280, 720}};
    Square* square = nullptr;
    InputField* field = nullptr;
    int plays = 0;
};

TEST_F(RunnerTest, ClicksControlsAndTouchesObjectsByName) {
    EXPECT_TRUE(runner.click("Play"));
    EXPECT_EQ(plays, 1);
    EXPECT_TRUE(runner.click("e4"));
    EXPECT_EQ(square->touches, 1);
    EXPECT_FALSE(runner.click("h9"));  // no such object
    scene.find("Play")->setActive(false);
    EXPECT_FALSE(runner.click("Play"));  // hidden objects cannot be clicked
    EXPECT_EQ(plays, 1);
}

TEST_F(RunnerTest, AControlOnTopTakesTheClick) {
    // A full-screen panel over everything: clicks by name land on it, as a player's would.
    SceneObject& cover = scene.createObject("Cover", scene.find("Canvas"));
    UiRect& r = cover.addComponent<UiRect>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    // With anchors from 0 to 1, the size is added to the parent's, so zero makes the panel exactly
    // as large as the canvas.
    r.sizeDelta = {0, 0};
    cover.addComponent<Image>();
    // True tells that the named object could be clicked at, not that it received the click: both
    // counters stay at 0.
    EXPECT_TRUE(runner.click("Play"));
    EXPECT_TRUE(runner.click("e4"));
    EXPECT_EQ(plays, 0);
    EXPECT_EQ(square->touches, 0);
}

TEST_F(RunnerTest, TypesIntoTheFocusedField) {
    runner.type("ignored");  // nothing focused yet
    EXPECT_EQ(field->text(), "");
    ASSERT_TRUE(runner.click("NameInput"));
    EXPECT_TRUE(field->focused());
    runner.type("Ada");
    // Removes the last letter: "Ada" becomes "Ad", and the "y" makes it "Ady".
    runner.pressKey(Key::Backspace);
    runner.type("y");
    EXPECT_EQ(field->text(), "Ady");
    EXPECT_EQ(field->displayedText(), "Ady");
    std::string ended;
    // Added after the typing, so the text can come just from the loss of focus below.
    field->onEndEdit.add([&](const std::string& t) { ended = t; });
    runner.click("Play");  // focus moves away
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(ended, "Ady");
}

TEST_F(RunnerTest, StepsFixedFramesOfSimulatedTime) {
    runner.step(30);
    EXPECT_EQ(scene.clock().frame(), 30u);
    EXPECT_NEAR(scene.clock().time(), 0.5, 1e-9);
    // 2 s at 60 frames per second are 120 frames, on top of the 30 before.
    runner.runFor(2.0);
    EXPECT_EQ(scene.clock().frame(), 150u);
    int frames = 0;
    EXPECT_TRUE(runner.runUntil([&] { return ++frames == 10; }, 100));
    EXPECT_FALSE(runner.runUntil([] { return false; }, 5));
    frames = 0;
    EXPECT_TRUE(runner.runUntilWithin([&] { return ++frames == 10; }, 60.0));
    // The condition is tested before the first frame, so the tenth test comes after 9 frames. The
    // failed run in between uses up its 5.
    EXPECT_EQ(scene.clock().frame(), 150u + 5u + 9u + 9u);
    // The limit is shorter than one frame of about 0.0167 s.
    EXPECT_FALSE(runner.runUntilWithin([] { return false; }, 0.01));
}

TEST_F(RunnerTest, DragsReachThePressedObject) {
    struct Drag : ComponentOf<Drag> {
        std::vector<Vec2> seen;
        void onDrag(const PointerEvent& e) override { seen.push_back(e.screenPosition); }
        void onPointerUp(const PointerEvent& e) override { seen.push_back(e.screenPosition); }
    };
    Drag& drag = scene.find("e4")->addComponent<Drag>();
    Vec2 start;
    // The square's screen point is needed for the press, so the test stops here if it can't be
    // found.
    ASSERT_TRUE(runner.screenPointOf("e4", start));
    runner.pressAt(start);
    runner.dragTo({100, 100});
    runner.releaseAt({120, 90});
    // The press itself isn't recorded. The drag and the release arrive at the pressed object
    // although the pointer has moved elsewhere.
    EXPECT_EQ(drag.seen, (std::vector<Vec2>{{100, 100}, {120, 90}}));
    EXPECT_FALSE(scene.input().pointerHeld());
    EXPECT_EQ(scene.input().pointerPosition(), Vec2(120, 90));
}

}  // namespace
}  // namespace platform

/*
 * Checks which frames ChangeWatch reports as worth drawing. The fixture steps the scene, lets the
 * watch look at it and then marks the frame as drawn, in that order; the watch answers None,
 * Ambient or Visible. One test lets a quiet scene run, one goes through a table of single changes,
 * and one checks how ambient motion and full changes rank. The cases share one scene, so each must
 * leave it still for the next.
 */
#include "platform/core/change_watch.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/core/animator.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/light.hpp"
#include "platform/core/mesh_renderer.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/ui.hpp"

namespace platform {
namespace {

// At this step half a second is 30 frames, which is where the wider frame limits in the table of
// changes come from.
constexpr double kFrame = 1.0 / 60;

Routine MoveAfter(SceneObject* object, double seconds) {
    co_await waitSeconds(seconds);
    // The "move" case leaves the piece at (1, 0, 0), so this position is a real change when the
    // routine reaches it.
    object->transform().setLocalPosition({0, 0, 1});
}

// An empty component that exists to run routines.
struct Host : ComponentOf<Host> {};

Routine WaitLong() {
    // Far longer than the tests run (600 idle frames are 10 s), so the routine stays suspended
    // throughout.
    co_await waitSeconds(1000);
}

// A small table: camera, light, a piece, an arm whose finger breathes, fidgets or reaches, and
// a panel with a text and an input field.
class ChangeWatchTest : public testing::Test {
  public:  // the table of changes below reaches in
    void SetUp() override {
        camera.addComponent<Camera>();
        camera.transform().setPosition({0, 1, -2});
        light.addComponent<Light>();
        auto mesh = std::make_shared<const Mesh>(meshes::box({1, 1, 1}));
        // The finger gets a renderer too: without something to draw, its animation could not count
        // as a change on screen.
        for (SceneObject* o : {&piece, &finger}) o->addComponent<MeshRenderer>().mesh = mesh;
        // Two keys a second apart, from 0 to the given angle, so the node is moving during the
        // whole state.
        auto keys = [](float degrees) {
            return std::vector<RotationKey>{{0, fromEuler({0, 0, 0})},
                                            {1, fromEuler({0, degrees, 0})}};
        };
        // Added first, so it plays without being asked for. The three states differ in angle and
        // in their Motion value, and the tests expect None for Subtle, Ambient for Ambient and
        // Visible for Full.
        animator.addState({"Breathe", 1, true, {{"finger", keys(2)}}, Motion::Subtle});
        animator.addState({"Fidget", 1, true, {{"finger", keys(30)}}, Motion::Ambient});
        animator.addState({"Reach", 1, true, {{"finger", keys(60)}}, Motion::Full});

        canvas.addComponent<Canvas>();
        for (SceneObject* o : {&panel, &label, &field, &fieldText}) o->addComponent<UiRect>();
        panel.addComponent<Image>();
        label.addComponent<Text>().setText("White to move");
        auto& input = field.addComponent<InputField>();
        input.textView = &fieldText.addComponent<Text>();
        keeperComponent.startRoutine(WaitLong());  // a routine waiting changes nothing on screen
    }

    // Runs `frames` frames and returns what the last one reported; each frame is "drawn".
    SceneChange run(int frames = 1) {
        // Reports from earlier frames are overwritten, so a test that cares about every frame
        // calls run() once for each.
        SceneChange last = SceneChange::None;
        for (int i = 0; i < frames; ++i) {
            scene.step(kFrame);
            last = watch.look(scene, scene.clock().time());
            // Marking comes after looking: a change stays reported until a frame with it has been
            // drawn.
            watch.markDrawn();
        }
        return last;
    }

    Log log{nullptr};
    Scene scene{&log};
    ChangeWatch watch;
    SceneObject& camera = scene.createObject("Camera");
    SceneObject& light = scene.createObject("Light");
    SceneObject& piece = scene.createObject("Piece");
    SceneObject& arm = scene.createObject("Arm");
    SceneObject& finger = scene.createObject("finger", &arm);
    // Members are built in the order they are declared, so the scene and the arm must stay above
    // this line.
    Animator& animator = arm.addComponent<Animator>();
    SceneObject& canvas = scene.createObject("Canvas");
    SceneObject& panel = scene.createObject("Panel", &canvas);
    SceneObject& label = scene.createObject("Label", &panel);
    SceneObject& field = scene.createObject("Field", &canvas);
    SceneObject& fieldText = scene.createObject("FieldText", &field);
    // An object of its own, so that deactivating the piece or the panel does not touch the
    // routines it runs.
    SceneObject& keeper = scene.createObject("Keeper");
    Component& keeperComponent = keeper.addComponent<Host>();
};

TEST_F(ChangeWatchTest, AnIdleSceneReportsNothingWhileOnlyBreathingAndWaitingRun) {
    EXPECT_EQ(run(), SceneChange::Visible);  // the first frame is always new
    // 600 frames are ten full loops of the breathing state. ASSERT stops at the first wrong frame
    // instead of printing hundreds of failures.
    for (int i = 0; i < 600; ++i) ASSERT_EQ(run(), SceneChange::None) << "frame " << i;
    // Guards against passing for the wrong reason, namely that the animation stood still.
    EXPECT_NE(finger.transform().localRotation(), fromEuler({0, 0, 0}));  // it did breathe
}

TEST_F(ChangeWatchTest, EveryKindOfVisibleChangeIsReported) {
    struct Case {
        const char* what;
        std::function<void(ChangeWatchTest&)> change;
        // The default of 1 to 2 allows one frame of delay. The caret may take until frame 31, as
        // half a second is 30 frames; the routine waits 0.5 s and is expected at frame 30, give or
        // take two.
        int earliest = 1, latest = 2;  // the frame that shows it, counted from the change
    };
    const Case cases[] = {
        {"move",
         [](ChangeWatchTest& t) {
             t.piece.transform().setLocalPosition({1, 0, 0});
         }},
        {"turn",
         [](ChangeWatchTest& t) {
             t.piece.transform().rotate({0, 10, 0});
         }},
        {"deactivate", [](ChangeWatchTest& t) { t.piece.setActive(false); }},
        {"disable",
         [](ChangeWatchTest& t) { t.piece.getComponent<MeshRenderer>()->setEnabled(false); }},
        {"colour",
         [](ChangeWatchTest& t) {
             t.piece.getComponent<MeshRenderer>()->material.color = {1, 0, 0, 1};
         }},
        {"texture",
         [](ChangeWatchTest& t) {
             // The sprite is empty, so what changes is which texture the renderer points to.
             t.piece.getComponent<MeshRenderer>()->texture = std::make_shared<Sprite>();
         }},
        {"text", [](ChangeWatchTest& t) { t.label.getComponent<Text>()->setText("Check"); }},
        {"image colour",
         [](ChangeWatchTest& t) {
             t.panel.getComponent<Image>()->color = {0, 0, 0, 0.5f};
         }},
        {"fill",
         [](ChangeWatchTest& t) {
             auto* image = t.panel.getComponent<Image>();
             // Both values are set, as a fill amount needs a method that says in which direction
             // to cut the image.
             image->fillMethod = FillMethod::Horizontal;
             image->fillAmount = 0.5f;
         }},
        {"hide a panel", [](ChangeWatchTest& t) { t.panel.setActive(false); }},
        // The caret blinks twice a second: it shows within half a second of the focus.
        {"caret", [](ChangeWatchTest& t) { t.field.getComponent<InputField>()->setFocused(true); },
         1, 31},
        {"shake",
         [](ChangeWatchTest& t) {
             t.scene.tweens().shakePosition(t.piece, {0.1f, 0, 0, 1});
         }},
        {"scale tween",
         [](ChangeWatchTest& t) {
             t.scene.tweens().scaleTo(t.piece, {2, 2, 2, 1, Ease::OutBounce});
         }},
        {"animator", [](ChangeWatchTest& t) { t.animator.play("Reach"); }},
        {"fade from breathing", [](ChangeWatchTest& t) { t.animator.crossFade("Reach", 0.5f); }},
        {"routine",
         [](ChangeWatchTest& t) { t.keeperComponent.startRoutine(MoveAfter(&t.piece, 0.5)); }, 28,
         32},
        {"camera",
         [](ChangeWatchTest& t) {
             t.camera.transform().rotate({0, 5, 0});
         }},
        {"light", [](ChangeWatchTest& t) { t.light.getComponent<Light>()->intensity = 0.5f; }},
        {"background",
         [](ChangeWatchTest& t) {
             t.scene.environment().background = {0, 0, 0, 1};
         }},
        {"screen size",
         [](ChangeWatchTest& t) {
             t.scene.setScreenSize({720, 1280});
         }},
    };
    for (const Case& c : cases) {
        ChangeWatchTest& t = *this;
        // Two frames let the scene settle, so a report after the change belongs to the change.
        t.run(2);
        c.change(t);
        int shown = 0;
        // Stops at the first Visible frame; shown stays 0 if none comes within the limit.
        for (int frame = 1; frame <= c.latest && shown == 0; ++frame)
            if (t.run() == SceneChange::Visible) shown = frame;
        EXPECT_GE(shown, c.earliest) << c.what;
        EXPECT_LE(shown, c.latest) << c.what;
        // A 0 would pass the upper limit above, so a change that is not reported has to be caught
        // separately.
        EXPECT_NE(shown, 0) << c.what;
        // Undo what stays, so that the next case starts from a still scene again.
        t.piece.setActive(true);
        t.panel.setActive(true);
        t.piece.getComponent<MeshRenderer>()->setEnabled(true);
        t.field.getComponent<InputField>()->setFocused(false);
        // Reach is full motion and would be reported in every frame, hiding whether the next
        // case's change was noticed.
        t.animator.play("Breathe");
        // The shake or scaling may still be running when its case ends, and would also keep the
        // scene moving.
        t.scene.tweens().stop(t.piece);
        t.run(2);
    }
}

TEST_F(ChangeWatchTest, FidgetsAreAmbientUntilSomethingElseMoves) {
    run(2);
    animator.play("Fidget");
    EXPECT_EQ(run(), SceneChange::Ambient);
    // A frame not drawn leaves the change reported until one is.
    scene.step(kFrame);
    EXPECT_EQ(watch.look(scene, scene.clock().time()), SceneChange::Ambient);
    scene.step(kFrame);
    EXPECT_EQ(watch.look(scene, scene.clock().time()), SceneChange::Ambient);
    watch.markDrawn();
    // The fidget is still running here. The stronger change wins for this one frame, and the next
    // one is back to Ambient.
    piece.transform().setLocalPosition({0, 0, 2});
    EXPECT_EQ(run(), SceneChange::Visible);
    EXPECT_EQ(run(), SceneChange::Ambient);
    // A renderer marked ambient moves ambiently, but appearing is a full change.
    animator.play("Breathe");
    piece.getComponent<MeshRenderer>()->motion = Motion::Ambient;
    run(2);
    // The same kind of change on the piece was Visible before; the renderer's motion setting alone
    // lowers it.
    piece.transform().setLocalScale({1.02f, 1, 1.02f});
    EXPECT_EQ(run(), SceneChange::Ambient);
    // Going inactive is Visible although the renderer is still marked Ambient.
    piece.setActive(false);
    EXPECT_EQ(run(), SceneChange::Visible);
}

}  // namespace
}  // namespace platform

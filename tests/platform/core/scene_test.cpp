/*
 * Checks how a scene keeps its tree of objects and runs their components: lookup by name,
 * activation through parents, the order of steps in a frame, and when creation, destruction and
 * loading take effect. Most tests attach small components or recorders that append to a shared
 * list of events, then step the scene and compare the whole list, so a missing, extra or misplaced
 * call fails the test. Creating and enabling are reported at once, starting and updating wait for
 * a step, and destruction or a load asked for during a frame waits for its end. The last tests
 * look at what a renderer reads from the scene, and at key chords judged frame by frame without
 * any scene.
 */
#include "platform/core/scene.hpp"

#include <gtest/gtest.h>

#include "platform/core/animator.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/light.hpp"
#include "platform/core/mesh_renderer.hpp"
#include "recorder.hpp"

namespace platform {
namespace {

using testing::Recorder;
using Events = std::vector<std::string>;

class SceneTest : public ::testing::Test {
  protected:
    Events events;  // outlives the scene, whose components write into it
    Log log{nullptr};
    Scene scene{&log};
};

TEST_F(SceneTest, FindsChildrenByNameAndPath) {
    SceneObject& menu = scene.createObject("Menu");
    SceneObject& panel = scene.createObject("Panel", &menu);
    SceneObject& label = scene.createObject("Label", &panel);
    // A rival for the same name: the path lookup through the panel must return the deeper label,
    // not this one.
    scene.createObject("Label", &menu);  // a second, shallower Label

    EXPECT_EQ(menu.findChild("Panel"), &panel);
    EXPECT_EQ(menu.findChild("Panel/Label"), &label);
    // A path whose last part is missing gives null, not the part that was found.
    EXPECT_EQ(menu.findChild("Panel/Nothing"), nullptr);
    EXPECT_EQ(panel.findDescendant("Label"), &label);
    EXPECT_EQ(menu.child(0), &panel);
    // An index past the last child is allowed and gives null.
    EXPECT_EQ(menu.child(9), nullptr);
    EXPECT_EQ(scene.find("Panel"), &panel);
    panel.setActive(false);
    EXPECT_EQ(scene.find("Panel"), nullptr);  // only active objects are found by name
}

TEST_F(SceneTest, ActiveInHierarchyFollowsTheParents) {
    SceneObject& root = scene.createObject("root");
    SceneObject& mid = scene.createObject("mid", &root);
    SceneObject& leaf = scene.createObject("leaf", &mid);
    leaf.addComponent<Recorder>(&events, "leaf");
    // Drops the create and enable records, so the list holds just the changes made below.
    events.clear();

    root.setActive(false);
    // An object's own flag is untouched by its parents; only the state in the hierarchy changes.
    EXPECT_TRUE(leaf.activeSelf());
    EXPECT_FALSE(leaf.activeInHierarchy());
    // The leaf is already off because of the root, so this reports nothing.
    mid.setActive(false);
    root.setActive(true);
    EXPECT_FALSE(leaf.activeInHierarchy());  // mid is still off
    mid.setActive(true);
    EXPECT_TRUE(leaf.activeInHierarchy());
    // Four switches but one disable and one enable: a component hears of a change only when its
    // state in the hierarchy really flips.
    EXPECT_EQ(events, (Events{"leaf:disable", "leaf:enable"}));

    // No object goes below itself.
    root.setParent(&leaf);
    // The refused move leaves the tree as it was and writes a message to the log. Accepting it
    // would make a cycle with no root.
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_TRUE(log.contains("under itself"));

    // Moving under an inactive parent deactivates too.
    SceneObject& off = scene.createObject("off");
    off.setActive(false);
    leaf.setParent(&off);
    EXPECT_FALSE(leaf.activeInHierarchy());
}

TEST_F(SceneTest, FrameRunsTheStepsInOrder) {
    // One component notes, from its update, a routine, a queued piece of work and an after-update.
    struct Probe : ComponentOf<Probe> {
        Events* events = nullptr;
        static Routine Loop(Events* e) {
            for (;;) {
                // Waiting before the first record keeps the routine silent in the frame that
                // starts it, which is why it first shows up in the second frame.
                co_await waitFrame();
                e->push_back("routine");
            }
        }
        void onStart() override {
            events->push_back("start");
            startRoutine(Loop(events));
        }
        void onUpdate() override {
            events->push_back("update");
            // The work runs later in the same frame, after the routines, so it captures the
            // pointer by value and not the local scope.
            scene().workQueue().post([e = events] { e->push_back("work"); });
        }
        void onAfterUpdate() override { events->push_back("after"); }
    };
    SceneObject& o = scene.createObject("probe");
    // The list can be set after the component is added because starting waits for the first step.
    o.addComponent<Probe>().events = &events;
    scene.step(0.1);
    scene.step(0.1);
    // The first frame gives start, update, work, after. The second has no start, and the routine
    // resumes between the updates and the queued work.
    EXPECT_EQ(events,
              (Events{"start", "update", "work", "after", "update", "routine", "work", "after"}));
}

TEST_F(SceneTest, StartRunsAfterEveryComponentOfTheSceneExists) {
    struct Finder : ComponentOf<Finder> {
        bool found = false;
        // Creation would be too early for this search, as the other object is made after this
        // component; starting is put off until the step, when both exist.
        void onStart() override { found = scene().find("late") != nullptr; }
    };
    Finder& f = scene.createObject("early").addComponent<Finder>();
    scene.createObject("late");
    scene.step(0.1);
    EXPECT_TRUE(f.found);
}

TEST_F(SceneTest, LifecycleOfAComponent) {
    SceneObject& o = scene.createObject("o");
    Recorder& r = o.addComponent<Recorder>(&events, "r");
    scene.step(0.1);
    r.setEnabled(false);
    scene.step(0.1);  // disabled: no update
    r.setEnabled(true);
    o.setActive(false);
    scene.step(0.1);
    o.setActive(true);
    scene.step(0.1);
    // Adding reports create and enable at once, and the first step adds start, update and after.
    // Steps taken while the component is disabled or its object inactive add nothing. Coming back
    // reports enable again but not start, which happens once in a component's life.
    EXPECT_EQ(events, (Events{"r:create", "r:enable", "r:start", "r:update", "r:after", "r:disable",
                              "r:enable", "r:disable", "r:enable", "r:update", "r:after"}));
}

TEST_F(SceneTest, ComponentAddedDuringAFrameStartsInTheNext) {
    struct Spawner : ComponentOf<Spawner> {
        Events* events;
        void onUpdate() override {
            // Spawns in the first frame alone, so the second step shows the new component's start
            // and not another creation.
            if (scene().clock().frame() == 1)
                scene().createObject("new").addComponent<Recorder>(events, "new");
        }
    };
    scene.createObject("s").addComponent<Spawner>().events = &events;
    scene.step(0.1);
    // Created and enabled on the spot, but neither started nor updated in the frame that made it,
    // even though that frame was still running.
    EXPECT_EQ(events, (Events{"new:create", "new:enable"}));
    scene.step(0.1);
    EXPECT_EQ(events, (Events{"new:create", "new:enable", "new:start", "new:update", "new:after"}));
}

TEST_F(SceneTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    struct Destroyer : ComponentOf<Destroyer> {
        SceneObject* victim = nullptr;
        bool stillThere = false;
        void onUpdate() override {
            // The pointer is cleared after use, so later updates do not touch an object that is
            // gone once the frame ends.
            if (victim == nullptr) return;
            scene().destroy(*victim);
            // The victim passes either by still being found or by being marked as destroyed;
            // asking it for the mark relies on the object staying in memory until the frame ends.
            stillThere = scene().find("victim") != nullptr || victim->destroyed();
            victim = nullptr;
        }
    };
    SceneObject& victim = scene.createObject("victim");
    victim.addComponent<Recorder>(&events, "v");
    scene.createObject("child", &victim).addComponent<Recorder>(&events, "c");
    // Made after the victim and its child, so both have had their update by the time this one
    // runs.
    Destroyer& d = scene.createObject("d").addComponent<Destroyer>();
    d.victim = &victim;
    events.clear();
    scene.step(0.1);
    EXPECT_TRUE(d.stillThere);
    EXPECT_EQ(scene.find("victim"), nullptr);
    EXPECT_EQ(scene.find("child"), nullptr);
    // Updated before the destroyer ran, no after-update once marked; the child goes before its
    // parent.
    EXPECT_EQ(events, (Events{"v:start", "c:start", "v:update", "c:update", "c:disable",
                              "c:destroy", "v:disable", "v:destroy"}));
    // The destroyer's own object is the one root left.
    EXPECT_EQ(scene.roots().size(), 1u);
}

TEST_F(SceneTest, InstantiateCopiesTheTreeAtTheGivenPose) {
    struct Counts : ComponentOf<Counts> {
        int value = 0;
        bool sawChild = false;
        // Looks for the child at the moment of creation, to show whether a copy's children exist
        // before its components are told they were created.
        void onCreate() override { sawChild = object().findChild("crown") != nullptr; }
    };
    SceneObject& queen = scene.createObject("Queen");
    queen.transform().setLocalScale({2, 2, 2});
    // Added before the crown exists, so the original sees no child and keeps false. A true value
    // on the copy can therefore only come from its own creation call.
    queen.addComponent<Counts>().value = 5;
    SceneObject& crown = scene.createObject("crown", &queen);
    crown.transform().setLocalPosition({0, 1, 0});
    crown.addComponent<Recorder>(&events, "crown");
    events.clear();

    // The pose given replaces the original's position and rotation, while its scale of 2 is
    // carried over.
    SceneObject& copy = scene.instantiate(queen, {1, 0, 0}, fromEuler({0, 90, 0}));
    EXPECT_NE(&copy, &queen);
    EXPECT_EQ(copy.name(), "Queen");
    ASSERT_NE(copy.getComponent<Counts>(), nullptr);
    EXPECT_EQ(copy.getComponent<Counts>()->value, 5);
    EXPECT_TRUE(copy.getComponent<Counts>()->sawChild);
    EXPECT_NE(copy.getComponent<Counts>(), queen.getComponent<Counts>());
    SceneObject* copiedCrown = copy.findChild("crown");
    ASSERT_NE(copiedCrown, nullptr);
    // The crown sits 1 above the queen in local units, and the copied scale of 2 makes that 2 in
    // the world.
    EXPECT_NEAR(copiedCrown->transform().position().y, 2.0f, 1e-5f);
    EXPECT_NEAR(copy.transform().position().x, 1.0f, 1e-5f);
    // A quarter turn about y takes the forward axis from +z to +x.
    EXPECT_NEAR(copy.transform().forward().x, 1.0f, 1e-5f);
    // The copied recorder writes to the same list under the same name, and the original adds
    // nothing, so these two records belong to the copy.
    EXPECT_EQ(events, (Events{"crown:create", "crown:enable"}));
    scene.step(0.1);  // the copy starts like any new component
    EXPECT_EQ(events.back(), "crown:after");
}

TEST_F(SceneTest, FindObjectOfTypeSkipsInactiveObjects) {
    SceneObject& hidden = scene.createObject("hidden");
    hidden.addComponent<Animator>();
    hidden.setActive(false);
    EXPECT_EQ(scene.findObjectOfType<Animator>(), nullptr);
    SceneObject& shown = scene.createObject("shown");
    // Placed below a root, so the search has to go down the tree and not just through the roots.
    Animator& a = scene.createObject("deep", &shown).addComponent<Animator>();
    EXPECT_EQ(scene.findObjectOfType<Animator>(), &a);
}

TEST_F(SceneTest, LoadKeepsObjectsKeptAliveAndNotifies) {
    SceneObject& session = scene.createObject("session");
    SceneObject& inner = scene.createObject("inner", &session);
    scene.keepAlive(inner);  // keeps its whole root
    scene.createObject("board").addComponent<Recorder>(&events, "board");
    int loaded = 0;
    scene.sceneLoaded.add([&] { ++loaded; });

    // No frame is running, so the load happens inside this call and its results can be checked
    // without a step.
    scene.load([](Scene& s) { s.createObject("menu"); });
    EXPECT_EQ(loaded, 1);
    EXPECT_NE(scene.find("session"), nullptr);
    EXPECT_NE(scene.find("inner"), nullptr);
    EXPECT_NE(scene.find("menu"), nullptr);
    EXPECT_EQ(scene.find("board"), nullptr);
    // Objects that were not kept get their normal destruction, so their components can clean up.
    EXPECT_EQ(events.back(), "board:destroy");
}

TEST_F(SceneTest, ALoadAskedForDuringAFrameHappensAtItsEnd) {
    struct Loader : ComponentOf<Loader> {
        Events* events = nullptr;
        void onUpdate() override {
            // The replacement is only noted here; carrying it out now would destroy the component
            // whose method is still running.
            scene().load([](Scene& s) { s.createObject("menu"); });
            events->push_back("still here");  // the component survives until the frame ends
        }
        void onAfterUpdate() override { events->push_back("after"); }
        void onDestroy() override { events->push_back("destroyed"); }
    };
    scene.createObject("game").addComponent<Loader>().events = &events;
    scene.step(0.1);
    // The old component still gets its after-update, unlike one marked by a destroy call, and goes
    // once the frame's steps are over.
    EXPECT_EQ(events, (Events{"still here", "after", "destroyed"}));
    EXPECT_NE(scene.find("menu"), nullptr);
    EXPECT_EQ(scene.find("game"), nullptr);
}

TEST_F(SceneTest, ApplicationPauseAndQuitReachEveryComponent) {
    struct App : ComponentOf<App> {
        Events* events;
        void onApplicationPause(bool p) override { events->push_back(p ? "pause" : "resume"); }
        void onApplicationQuit() override { events->push_back("quit"); }
    };
    // No step is taken in this test: the pause and quit calls reach components directly, even
    // before they have started.
    scene.createObject("a").addComponent<App>().events = &events;
    scene.pauseApplication(true);
    scene.pauseApplication(false);
    EXPECT_FALSE(scene.quitRequested());
    scene.quitApplication();
    EXPECT_TRUE(scene.quitRequested());
    EXPECT_EQ(events, (Events{"pause", "resume", "quit"}));
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// What the renderer reads: the visible mesh renderers with their world matrices, the camera and
// the lights.
TEST(SceneRendererView, ListsWhatToDraw) {
    Log log(nullptr);
    Scene scene(&log);
    auto mesh = std::make_shared<const Mesh>(meshes::box({1, 1, 1}));
    SceneObject& table = scene.createObject("table");
    table.transform().setPosition({0, 1, 0});
    SceneObject& piece = scene.createObject("Pawn", &table);
    piece.transform().setLocalPosition({0.5f, 0, 0});
    MeshRenderer& drawn = piece.addComponent<MeshRenderer>();
    drawn.mesh = mesh;
    drawn.material.color = {1, 0.75f, 0, 1};
    // A renderer without a mesh is not visible, so it must not reach the drawing list.
    scene.createObject("no mesh").addComponent<MeshRenderer>();
    SceneObject& hidden = scene.createObject("hidden");
    hidden.addComponent<MeshRenderer>().mesh = mesh;
    hidden.setActive(false);
    SceneObject& sun = scene.createObject("sun");
    sun.transform().setEulerAngles({90, 0, 0});
    Light& light = sun.addComponent<Light>();
    SceneObject& cam = scene.createObject("cam");
    // This camera is added before the other one, although its object is created later. The main
    // camera thus follows the order in which cameras were added, not the order of their objects.
    Camera& second = scene.createObject("second").addComponent<Camera>();
    Camera& first = cam.addComponent<Camera>();

    std::vector<const MeshRenderer*> visible;
    // The scene's list may hold renderers that should not be drawn, so a reader has to ask each
    // one whether it is visible.
    for (const MeshRenderer* r : scene.meshRenderers())
        if (r->visible()) visible.push_back(r);
    ASSERT_EQ(visible, (std::vector<const MeshRenderer*>{&drawn}));
    const Mat4 world = visible[0]->object().transform().worldMatrix();
    // Column 3 of the matrix holds the translation: the table's (0, 1, 0) plus the piece's (0.5,
    // 0, 0).
    EXPECT_NEAR(world[3][0], 0.5f, 1e-6f);
    EXPECT_NEAR(world[3][1], 1.0f, 1e-6f);
    EXPECT_EQ(visible[0]->material.color, (Color{1, 0.75f, 0, 1}));

    ASSERT_EQ(scene.lights().size(), 1u);
    EXPECT_NEAR(light.direction().y, -1.0f, 1e-6f);  // tilted 90° down: shining straight down
    EXPECT_EQ(scene.mainCamera(), &second);          // the first enabled camera
    second.setEnabled(false);
    EXPECT_EQ(scene.mainCamera(), &first);
}

// A chord counts in the frame a key went down with the other held, whatever else that frame
// brought: a quick Ctrl+C often arrives as all four key events between two frames.
TEST(Input, ControlChordIsJudgedWhenAKeyGoesDown) {
    using K = Key;
    struct Press {
        K key;
        bool down;
    };
    struct Case {
        const char* name;
        std::vector<std::vector<Press>> frames;  // the events delivered at each frame
        std::vector<bool> chord;                 // controlChordPressed(C) after each frame
    };
    // In the first case both keys are up again when the frame's events have been applied, yet the
    // chord counts, because control was held when C went down; the empty frame after it shows that
    // it lasts one frame. Either key may come second, as the third case shows. In the last case C
    // is released before control goes down, so the two are never held together.
    const Case cases[] = {
        {"all four events in one frame",
         {{{K::LeftControl, true}, {K::C, true}, {K::C, false}, {K::LeftControl, false}}, {}},
         {true, false}},
        {"control held from an earlier frame",
         {{{K::RightControl, true}}, {{K::C, true}, {K::C, false}}, {{K::RightControl, false}}},
         {false, true, false}},
        {"control pressed while C is held",
         {{{K::C, true}}, {{K::LeftControl, true}}},
         {false, true}},
        {"C let go before control went down",
         {{{K::C, true}, {K::C, false}, {K::LeftControl, true}, {K::LeftControl, false}}},
         {false}},
    };
    for (const Case& c : cases) {
        // A fresh input for each case, so a key left down at the end of one, as in the third,
        // cannot affect the next.
        Input input;
        std::vector<Input::Event> events;
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            for (const Press& p : c.frames[f]) input.key(p.key, p.down);
            // Key events wait in the input until they are taken for a frame; the chord is judged
            // from that batch. Frames are numbered from 1.
            input.take(events, f + 1);
            EXPECT_EQ(input.controlChordPressed(K::C), c.chord[f]) << c.name << ", frame " << f + 1;
        }
    }
}

}  // namespace
}  // namespace platform

// The scene: owns the objects, runs the frame loop and holds the services components use
// (clock, random numbers, log, routines, main-thread work queue, input, tweens, audio, the
// device's system services).
//
//   platform::Scene scene;
//   auto& board = scene.createObject("Board");
//   board.addComponent<Game>();
//   scene.step(1.0 / 60);   // one frame; see HeadlessRunner for driving a scene in tests
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/adverts.hpp"
#include "platform/core/audio.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/core/math.hpp"
#include "platform/core/random.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/signal.hpp"
#include "platform/core/system.hpp"
#include "platform/core/tween.hpp"
#include "platform/core/ui_layout.hpp"
#include "platform/core/work_queue.hpp"

namespace platform {

class Animator;
class Camera;
class Canvas;
class Collider;
class Light;
class MeshRenderer;

// Lighting that is not a light source of the scene.
struct Environment {
    Color ambient{0.35f, 0.35f, 0.4f, 1.0f};    // added to every lit surface
    Color background{0.1f, 0.1f, 0.12f, 1.0f};  // clear colour behind everything
};

// One scene and its frame loop (main thread only, except workQueue() and log()).
class Scene {
  public:
    // `log` receives the scene's diagnostics; a default log echoing to stderr when null.
    explicit Scene(Log* log = nullptr);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    // Creates an empty object under `parent` (a root when null).
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // Copies `original` with its children and components (onCreate runs on each copy) and places
    // the copy at the world `position` and `rotation` under `parent`. References held by the copied
    // components are copied as they are.
    SceneObject& instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                             SceneObject* parent = nullptr);
    // Marks the object and its children for destruction at the end of the frame.
    void destroy(SceneObject& object);
    // Destroys the object now (outside the frame's component calls only, e.g. from a test).
    void destroyImmediately(SceneObject& object);

    // The first active object named `name`, searching every tree depth first; null if none.
    SceneObject* find(std::string_view name) const;
    // The root objects in creation order.
    std::span<SceneObject* const> roots() const { return roots_; }
    // The first component of type T on an active object (depth first), or null.
    template <class T>
    T* findObjectOfType() const {
        for (SceneObject* root : roots_)
            if (T* t = findInTree<T>(*root)) return t;
        return nullptr;
    }

    // Keeps the root of `object` (with everything under it) across load().
    void keepAlive(SceneObject& object);
    // Replaces the scene: destroys every root not kept alive, calls `build`, then sceneLoaded.
    // Called during a frame, the replacement happens at the frame's end.
    void load(std::function<void(Scene&)> build);
    // Raised after load() has built the new scene.
    Signal<> sceneLoaded;

    // Runs one frame of `seconds` (before time scaling).
    void step(double seconds);

    // Forwards the application being paused (true) or resumed (false) to every component.
    void pauseApplication(bool paused);
    // Tells every component that the application quits, and marks the quit as requested.
    void quitApplication();
    // Whether quitApplication was called (the program's loop ends then).
    bool quitRequested() const { return quitRequested_; }
    // Whether the screen should stay on (the backend applies it).
    bool keepScreenOn() const { return keepScreenOn_; }
    // Asks the backend to keep the screen on, or to let it sleep.
    void setKeepScreenOn(bool on) { keepScreenOn_ = on; }

    // Size of the screen in pixels; the backend or the runner sets it.
    Vec2 screenSize() const { return screenSize_; }
    // Sets the screen size in pixels.
    void setScreenSize(Vec2 size) { screenSize_ = size; }

    // Frame time, advanced once per step.
    Clock& clock() { return clock_; }
    // The debug log (any thread).
    Log& log() { return *log_; }
    // The scene's uniform random numbers; seed it in tests.
    Random& random() { return random_; }
    // The running routines.
    RoutineScheduler& routines() { return routines_; }
    // The main-thread work queue (post from any thread).
    WorkQueue& workQueue() { return workQueue_; }
    // Pointer, key and text input; the backend or the runner feeds it.
    Input& input() { return input_; }
    // The object that got the current press (the pointer is still down), or null.
    const SceneObject* pressedObject() const { return pointer_.pressed; }
    // Position shakes and scale tweens.
    Tweener& tweens() { return tweens_; }
    // The listener: master volume and the sounds played.
    Audio& audio() { return audio_; }
    // Ambient and background colours.
    Environment& environment() { return environment_; }
    // The device's services: the installed ones, else the scene's own headless defaults.
    SystemServices& system() { return system_ != nullptr ? *system_ : headlessSystem_; }
    // Installs the device's services (not owned: they stay valid while installed); null goes
    // back to the headless defaults.
    void setSystem(SystemServices* services) { system_ = services; }
    // The advertising service: the installed one, else the scene's NoAdverts.
    AdvertServices& adverts() { return adverts_ != nullptr ? *adverts_ : noAdverts_; }
    // Installs an advertising service (not owned); null goes back to NoAdverts.
    void setAdverts(AdvertServices* adverts) { adverts_ = adverts; }

    // What the renderer and the touch routing read.
    // The first active and enabled camera, or null.
    Camera* mainCamera() const;
    // Every mesh renderer; draw those whose visible() is true.
    std::span<MeshRenderer* const> meshRenderers() const { return meshRenderers_; }
    // Every light; use those that are active and enabled.
    std::span<Light* const> lights() const { return lights_; }
    // Every animator.
    std::span<Animator* const> animators() const { return animators_; }
    // Every collider.
    std::span<Collider* const> colliders() const { return colliders_; }
    // Resolves every user-interface rectangle against the screen size and returns the graphics to
    // draw, back to front. The result stays valid until the next call.
    const UiLayout& layoutUi();
    // The object a press at `screen` (pixels) would go to now: the topmost control there, else
    // the nearest enabled collider the camera's ray meets; null when none.
    SceneObject* pressTarget(Vec2 screen);

  private:
    friend class SceneObject;
    friend struct SceneInput;
    friend class Component;
    template <class T>
    static T* findInTree(SceneObject& o) {
        if (!o.activeInHierarchy()) return nullptr;
        if (T* t = o.getComponent<T>()) return t;
        for (SceneObject* c : o.children())
            if (T* t = findInTree<T>(*c)) return t;
        return nullptr;
    }
    void registerComponent(Component& c);
    void unregisterComponent(Component& c);
    void setLive(Component& c, bool live);
    void startPending();
    void dispatchInput();
    void destroyPending();
    void free(SceneObject& object);
    SceneObject& copyTree(const SceneObject& original, SceneObject* parent);
    static void createAll(SceneObject& object);
    void markDestroyed(SceneObject& object);
    void forEachComponent(const std::function<void(Component&)>& f);
    void replace(const std::function<void(Scene&)>& build);
    void layoutNode(SceneObject& node, Vec2 min, Vec2 max, Vec2 mapScale, Vec2 mapOffset,
                    float pixels);

    std::unique_ptr<Log> ownLog_;
    Log* log_;
    Clock clock_;
    Random random_;
    RoutineScheduler routines_;
    WorkQueue workQueue_;
    Input input_;
    Tweener tweens_;
    Audio audio_;
    Environment environment_;
    HeadlessSystem headlessSystem_;
    SystemServices* system_ = nullptr;
    NoAdverts noAdverts_{workQueue_};
    AdvertServices* adverts_ = nullptr;
    UiLayout ui_;
    Vec2 screenSize_{1280.0f, 720.0f};
    bool keepScreenOn_ = false;
    bool quitRequested_ = false;
    bool stepping_ = false;
    std::function<void(Scene&)> pendingLoad_;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    std::vector<Component*> components_;
    std::vector<Component*> pendingStart_;
    std::vector<SceneObject*> pendingDestroy_;
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<Light*> lights_;
    std::vector<Collider*> colliders_;
    std::vector<Camera*> cameras_;
    std::vector<Animator*> animators_;
    std::vector<Canvas*> canvases_;
    PointerRouting pointer_;
};

}  // namespace platform

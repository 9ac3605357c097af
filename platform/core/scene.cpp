/*
 * Owns a scene's objects and drives their frames. Objects belong to objects_, while the roots and
 * the per-type component lists are plain pointers that registration fills and free clears again.
 * step runs start-up, input, updates, tweens, routines, handed-over work, animation and
 * after-updates in that order. Destruction through destroy and scene loads asked for during a step
 * wait until its end, so running components keep their objects.
 */
#include "platform/core/scene.hpp"

#include <algorithm>

#include "platform/core/animator.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/collider.hpp"
#include "platform/core/light.hpp"
#include "platform/core/mesh_renderer.hpp"
#include "platform/core/ui.hpp"

namespace platform {

namespace {
// A component enters the list of each type it can be cast to, so derived classes are found as
// well.
template <class T>
void addIf(std::vector<T*>& list, Component& c) {
    if (auto* t = dynamic_cast<T*>(&c)) list.push_back(t);
}
template <class T>
void removeIf(std::vector<T*>& list, Component& c) {
    if (auto* t = dynamic_cast<T*>(&c)) std::erase(list, t);
}

// `o` or the first object below it named `name`, depth first, skipping inactive branches.
SceneObject* findActive(SceneObject& o, std::string_view name) {
    if (!o.activeInHierarchy()) return nullptr;
    if (o.name() == name) return &o;
    for (SceneObject* c : o.children())
        if (SceneObject* found = findActive(*c, name)) return found;
    return nullptr;
}
}  // namespace

// The routines take a reference to the log, so log_ has to be set before routines_, and ownLog_
// before log_; members are initialised in the order of their declaration.
Scene::Scene(Log* log)
    : ownLog_(log == nullptr ? std::make_unique<Log>() : nullptr),
      log_(log == nullptr ? ownLog_.get() : log),
      routines_(clock_, *log_) {}

// The null owner matches scene-owned routines only; those of components are stopped by free as
// each object goes.
Scene::~Scene() {
    // Routines first: their frames may refer to components.
    routines_.stopOwnedBy(nullptr);
    while (!roots_.empty()) destroyImmediately(*roots_.back());
}

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    // The reference survives growth of objects_, since the vector holds pointers to separately
    // allocated objects.
    SceneObject& o = *objects_.back();
    roots_.push_back(&o);
    if (parent != nullptr) o.setParent(parent, false);
    return o;
}

// Copies a branch without calling onCreate; instantiate does that once the tree is complete.
// Transforms are copied as local values, so children keep their place relative to the copied
// parent.
SceneObject& Scene::copyTree(const SceneObject& original, SceneObject* parent) {
    SceneObject& copy = createObject(original.name(), parent);
    copy.activeSelf_ = original.activeSelf_;
    copy.activeInHierarchy_ = false;  // settled by refreshActive once the whole copy exists
    copy.transform_.setLocalPosition(original.transform_.localPosition());
    copy.transform_.setLocalRotation(original.transform_.localRotation());
    copy.transform_.setLocalScale(original.transform_.localScale());
    for (const auto& c : original.components_) {
        std::unique_ptr<Component> clone = c->clone();
        // The clone is tied to its new object and its flags are reset, so it gets its own onStart
        // and onEnable instead of inheriting the original's progress.
        clone->object_ = &copy;
        clone->started_ = false;
        clone->live_ = false;
        copy.components_.push_back(std::move(clone));
        registerComponent(*copy.components_.back());
    }
    for (const SceneObject* child : original.children_) copyTree(*child, &copy);
    return copy;
}

SceneObject& Scene::instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                                SceneObject* parent) {
    SceneObject& copy = copyTree(original, parent);
    copy.transform_.setPosition(position);
    copy.transform_.setRotation(rotation);
    // Every component of the copy exists before the first onCreate runs.
    createAll(copy);
    // Comes after onCreate: copyTree left the copies marked inactive in the hierarchy until now.
    copy.refreshActive();
    return copy;
}

void Scene::createAll(SceneObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) object.components_[i]->onCreate();
    for (SceneObject* c : object.children_) createAll(*c);
}

// Marking the whole branch makes a later destroy of a descendant do nothing and lets
// destroyPending see that a parent is going too.
void Scene::markDestroyed(SceneObject& object) {
    object.destroyed_ = true;
    for (SceneObject* c : object.children_) markDestroyed(*c);
}

// Only marks and queues the object, which exists until destroyPending runs. A second call returns
// early, so nothing is queued twice.
void Scene::destroy(SceneObject& object) {
    if (object.destroyed_) return;
    markDestroyed(object);
    pendingDestroy_.push_back(&object);
}

// Frees everything queued so far, not just this object.
void Scene::destroyImmediately(SceneObject& object) {
    destroy(object);
    destroyPending();
}

void Scene::destroyPending() {
    // onDestroy may destroy further objects; they land in the emptied queue and are handled by the
    // next round.
    while (!pendingDestroy_.empty()) {
        // Only the topmost marked objects are freed directly; their children go with them.
        std::vector<SceneObject*> batch;
        batch.swap(pendingDestroy_);
        // If a child and then its parent were destroyed, both are queued. The child is dropped
        // here because free reaches it through the parent; freeing it from the batch as well would
        // touch a dead object.
        std::erase_if(
            batch, [](SceneObject* o) { return o->parent_ != nullptr && o->parent_->destroyed_; });
        for (SceneObject* o : batch) free(*o);
    }
}

// Children are freed first, while their parent still exists, and from the back because each one
// removes itself from the list.
void Scene::free(SceneObject& object) {
    while (!object.children_.empty()) free(*object.children_.back());
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        // The routines stop before onDisable and onDestroy, so none resumes on a component that
        // has been torn down.
        routines_.stopOwnedBy(&c);
        setLive(c, false);
        c.onDestroy();
    }
    // Done while the components are still alive, since removeIf needs a dynamic_cast on them, and
    // after all their onDestroy calls.
    for (const auto& c : object.components_) unregisterComponent(*c);
    tweens_.stop(object);
    if (pointer_.pressed == &object) pointer_.pressed = nullptr;
    if (pointer_.focused == &object) pointer_.focused = nullptr;
    if (object.parent_ != nullptr)
        object.parent_->removeChild(&object);
    else
        std::erase(roots_, &object);
    // Must stay last: this deletes the object, and the reference is dead afterwards.
    std::erase_if(objects_,
                  [&](const std::unique_ptr<SceneObject>& o) { return o.get() == &object; });
}

SceneObject* Scene::find(std::string_view name) const {
    for (SceneObject* root : roots_)
        if (SceneObject* found = findActive(*root, name)) return found;
    return nullptr;
}

void Scene::keepAlive(SceneObject& object) {
    // replace looks at the flag on roots only, so keeping any object keeps its whole tree.
    SceneObject* root = &object;
    while (root->parent_ != nullptr) root = root->parent_;
    root->keptAlive_ = true;
}

void Scene::load(std::function<void(Scene&)> build) {
    // Freeing objects while their components run would pull the frame from under them.
    if (stepping_)
        pendingLoad_ = std::move(build);
    else
        replace(build);
}

void Scene::replace(const std::function<void(Scene&)>& build) {
    // destroy only marks, so roots_ is unchanged during the loop. The old objects are freed before
    // `build` runs, and sceneLoaded is emitted once the new ones exist.
    for (std::size_t i = roots_.size(); i-- > 0;)
        if (!roots_[i]->keptAlive_) destroy(*roots_[i]);
    destroyPending();
    build(*this);
    sceneLoaded.emit();
}

void Scene::registerComponent(Component& c) {
    // The order of registration is also the order of updates.
    components_.push_back(&c);
    pendingStart_.push_back(&c);
    addIf(meshRenderers_, c);
    addIf(lights_, c);
    addIf(colliders_, c);
    addIf(cameras_, c);
    addIf(animators_, c);
    addIf(canvases_, c);
}

void Scene::unregisterComponent(Component& c) {
    std::erase(components_, &c);
    std::erase(pendingStart_, &c);
    removeIf(meshRenderers_, c);
    removeIf(lights_, c);
    removeIf(colliders_, c);
    removeIf(cameras_, c);
    removeIf(animators_, c);
    removeIf(canvases_, c);
}

void Scene::setLive(Component& c, bool live) {
    // A repeated state is ignored, so onEnable and onDisable alternate. The flag is set before the
    // callback, so a nested call with the same state returns here.
    if (c.live_ == live) return;
    c.live_ = live;
    if (live)
        c.onEnable();
    else
        c.onDisable();
}

void Scene::startPending() {
    // The size is read each time because onStart may add components, which then start in this same
    // pass. An inactive one stays queued and starts in the first frame that finds it active.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component& c = *pendingStart_[i];
        if (c.started_ || !c.isActiveAndEnabled()) continue;
        c.started_ = true;
        c.onStart();
    }
    std::erase_if(pendingStart_, [](Component* c) { return c->started_; });
}

void Scene::step(double seconds) {
    stepping_ = true;
    clock_.advance(seconds);
    // 1. Start-up of components created since the last frame.
    startPending();
    // 2. Pointer, key and text events.
    dispatchInput();
    // 3. Updates. Components added meanwhile wait for their start-up next frame.
    const std::size_t n = components_.size();
    // `n` leaves out components added during the pass; the second limit covers a list that has
    // shrunk through immediate destruction.
    for (std::size_t i = 0; i < n && i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.started_ && c.isActiveAndEnabled()) c.onUpdate();
    }
    // 4. Tweens, routines, then the work handed over by other threads.
    tweens_.update(clock_.deltaTime(), random_);
    routines_.resumeDue();
    workQueue_.run(routines_);
    // 5. Animation, so that after-updates can override the pose.
    for (std::size_t i = 0; i < animators_.size(); ++i)
        if (animators_[i]->isActiveAndEnabled()) animators_[i]->evaluate(clock_.deltaTime());
    // 6. After-updates.
    for (std::size_t i = 0; i < n && i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.started_ && c.isActiveAndEnabled()) c.onAfterUpdate();
    }
    // 7. Objects destroyed during the frame go, then a scene load asked for during it happens.
    destroyPending();
    // Cleared only after destroyPending, so a load requested from onDestroy is also held back and
    // picked up just below.
    stepping_ = false;
    if (pendingLoad_) {
        // Moved out and cleared before it runs, so the same build is not repeated next frame.
        const std::function<void(Scene&)> build = std::move(pendingLoad_);
        pendingLoad_ = nullptr;
        replace(build);
    }
}

void Scene::forEachComponent(const std::function<void(Component&)>& f) {
    // Inactive components are visited too, as are those that `f` itself adds.
    for (std::size_t i = 0; i < components_.size(); ++i) f(*components_[i]);
}

void Scene::pauseApplication(bool paused) {
    forEachComponent([paused](Component& c) { c.onApplicationPause(paused); });
}

void Scene::quitApplication() {
    forEachComponent([](Component& c) { c.onApplicationQuit(); });
    // Set after every component has had its callback.
    quitRequested_ = true;
}

// The active camera registered first wins; null when there is none.
Camera* Scene::mainCamera() const {
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

}  // namespace platform

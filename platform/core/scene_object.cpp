/*
 * Keeps the object tree and the live state of components in step as components are added, objects
 * are switched on or off and nodes change parent. Both setActive and setParent end in
 * refreshActive, which pushes a change down the subtree. An object is listed either in its
 * parent's children or in the scene's roots, so a move updates both ends.
 */
#include "platform/core/scene_object.hpp"

#include <algorithm>

#include "platform/core/scene.hpp"

namespace platform {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

// The component is linked to its object and stored before onCreate runs, so onCreate can already
// look it up; going live comes last.
void SceneObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    c.started_ = false;
    c.live_ = false;
    components_.push_back(std::move(component));
    scene_->registerComponent(c);
    c.onCreate();
    scene_->setLive(c, c.isActiveAndEnabled());
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive();
}

void SceneObject::refreshActive() {
    // Reads the parent's cached flag, so parents must be updated before children. An unchanged
    // result ends the descent: a child switched off itself stays off when its parent comes on.
    const bool now = activeSelf_ && (parent_ == nullptr || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (!now) scene_->routines().stopOwnedBy(&c);
        scene_->setLive(c, c.isActiveAndEnabled());
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive();
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    for (const SceneObject* p = parent; p != nullptr; p = p->parent_)
        if (p == this) {
            scene_->log().write("Cannot put \"" + name_ + "\" under itself");
            return;
        }
    // Read before relinking, while the old parent still determines the world pose.
    const Vec3 position = transform_.position();
    const Quat rotation = transform_.rotation();
    const Vec3 scale = transform_.lossyScale();
    if (parent_ != nullptr)
        parent_->removeChild(this);
    else
        std::erase(scene_->roots_, this);
    parent_ = parent;
    if (parent_ != nullptr)
        parent_->children_.push_back(this);
    else
        scene_->roots_.push_back(this);
    if (keepWorldPose) {
        transform_.setPosition(position);
        transform_.setRotation(rotation);
        const Vec3 parentScale = parent_ != nullptr ? parent_->transform_.lossyScale() : Vec3(1.0f);
        Vec3 local = scale;
        // World scale 6 under a parent scale of 2 gives local 3; an axis where the parent is 0
        // keeps the world value, avoiding a division by zero.
        for (int i = 0; i < 3; ++i)
            if (parentScale[i] != 0.0f) local[i] = scale[i] / parentScale[i];
        transform_.setLocalScale(local);
    }
    refreshActive();
}

void SceneObject::removeChild(SceneObject* child) {
    std::erase(children_, child);
}

SceneObject* SceneObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

SceneObject* SceneObject::findChild(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (SceneObject* c : children_) {
        if (c->name_ != first) continue;
        if (slash == std::string_view::npos) return c;
        // Sibling names may repeat, so a first "a" without a "b" does not end the search for
        // "a/b".
        if (SceneObject* found = c->findChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

SceneObject* SceneObject::findDescendant(std::string_view name) const {
    for (SceneObject* c : children_) {
        if (c->name_ == name) return c;
        if (SceneObject* found = c->findDescendant(name)) return found;
    }
    return nullptr;
}

}  // namespace platform

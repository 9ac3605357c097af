// Scene objects: named nodes of the scene tree with a transform and components.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/transform.hpp"

namespace platform {

class Scene;

// A node of the scene. Created, copied and destroyed through its Scene, which owns it; a destroyed
// object stays usable until the end of the frame, then it and its children are freed.
class SceneObject {
  public:
    SceneObject(Scene& scene, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    // The object's name (not unique).
    const std::string& name() const { return name_; }
    // Renames the object.
    void setName(std::string name) { name_ = std::move(name); }

    // The object's own active flag.
    bool activeSelf() const { return activeSelf_; }
    // Active itself and every parent active: only then do its components run.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activates or deactivates the object; deactivation stops the routines of its components and
    // of the components below it, and calls their onDisable.
    void setActive(bool active);

    // The object's pose.
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // The parent, or null for a root object.
    SceneObject* parent() const { return parent_; }
    // Attaches to `parent` (null: a root), keeping the world pose when `keepWorldPose` is set.
    // Refused, with a log line, when `parent` is this object or below it.
    void setParent(SceneObject* parent, bool keepWorldPose = true);
    // The children in order.
    std::span<SceneObject* const> children() const { return children_; }
    // Child number `index`; null when out of range.
    SceneObject* child(std::size_t index) const;
    // The first direct child named `name`; a path "a/b" descends one name at a time. Null if none.
    SceneObject* findChild(std::string_view path) const;
    // The first object named `name` below this one, depth first. Null if none.
    SceneObject* findDescendant(std::string_view name) const;

    // Creates a component of type T on this object, calls its onCreate and, if active, onEnable.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *component;
        attach(std::move(component));
        return result;
    }
    // The first component of type T on this object, or null.
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // The first component of type T on this object or below it (depth first), or null.
    template <class T>
    T* getComponentInChildren() const {
        if (T* t = getComponent<T>()) return t;
        for (const SceneObject* c : children_)
            if (T* t = c->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    // All components in the order they were added.
    std::span<const std::unique_ptr<Component>> components() const { return components_; }

    // The scene the object lives in.
    Scene& scene() const { return *scene_; }
    // Whether destroy was called; the object goes at the end of the frame.
    bool destroyed() const { return destroyed_; }

  private:
    friend class Scene;
    friend class Component;
    void attach(std::unique_ptr<Component> component);
    void refreshActive();
    void removeChild(SceneObject* child);

    Scene* scene_;
    std::string name_;
    Transform transform_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool keptAlive_ = false;
};

}  // namespace platform

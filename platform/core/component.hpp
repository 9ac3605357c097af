// Components: the behaviour attached to scene objects, called by the scene's frame loop.
#pragma once

#include <memory>

#include "platform/core/math.hpp"
#include "platform/core/routine.hpp"

namespace platform {

class Scene;
class SceneObject;
class Transform;

// A pointer event delivered to the components of the object that was pressed.
struct PointerEvent {
    Vec2 screenPosition{0.0f};      // pixels, origin at the top left, y down
    SceneObject* target = nullptr;  // the object that received the press
};

// Base of every component. Hooks are called by the scene, on the main thread, in this frame order:
// onStart (once, at the first frame after creation while active and enabled), pointer and text
// events, onUpdate, tweens, routines, the main-thread work queue, animation, onAfterUpdate,
// then objects destroyed during the frame go. Components are owned by their object.
// Derive through ComponentOf<Self> so that objects can be copied.
class Component {
  public:
    Component() = default;
    Component(const Component&) = default;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // The object this component is attached to.
    SceneObject& object() const { return *object_; }
    // The object's transform.
    Transform& transform() const;
    // The scene the object lives in.
    Scene& scene() const;

    // Whether the component itself is switched on.
    bool enabled() const { return enabled_; }
    // Switches the component on or off; calls onEnable/onDisable when that changes its activity.
    void setEnabled(bool enabled);
    // Enabled and its object active in the hierarchy: only then is it updated.
    bool isActiveAndEnabled() const;

    // Runs `routine` until its first wait and keeps it running in later frames, owned by this
    // component. Returns 0 (and logs) when the object is inactive: inactive objects run no
    // routines.
    RoutineId startRoutine(Routine routine);
    // Stops one routine of this component; ids of other owners or finished routines are ignored.
    void stopRoutine(RoutineId id);
    // Stops every routine this component started, and no other.
    void stopAllRoutines();

    // A copy of this component, not yet attached (ComponentOf provides it).
    virtual std::unique_ptr<Component> clone() const = 0;

    // Whether pointer events on user-interface graphics of this object stop here (controls, or game
    // components that handle presses on their own rectangles). Collider objects always get them.
    virtual bool receivesPointer() const { return false; }

  protected:
    // Right after the component is added to its object (also for copies).
    virtual void onCreate() {}
    // Once, before the first update, after every component created with it exists.
    virtual void onStart() {}
    // Once per frame while active and enabled.
    virtual void onUpdate() {}
    // Once per frame after updates, routines, the work queue and animation.
    virtual void onAfterUpdate() {}
    // When the component becomes active and enabled (also at creation when it already is).
    virtual void onEnable() {}
    // When it stops being active and enabled (also before destruction).
    virtual void onDisable() {}
    // Just before the component is freed at the end of the frame.
    virtual void onDestroy() {}
    // The pointer went down on this object.
    virtual void onPointerDown(const PointerEvent&) {}
    // The pointer that went down on this object moved.
    virtual void onDrag(const PointerEvent&) {}
    // The pointer that went down on this object went up (anywhere).
    virtual void onPointerUp(const PointerEvent&) {}
    // The pointer went down and up again on this object.
    virtual void onPointerClick(const PointerEvent&) {}
    // The application was paused (true) or resumed (false).
    virtual void onApplicationPause(bool) {}
    // The application is about to quit.
    virtual void onApplicationQuit() {}

  private:
    friend class Scene;
    friend class SceneObject;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool live_ = false;  // onEnable was called and onDisable not yet
};

// Gives a component type its clone(); use as `class Square : public platform::ComponentOf<Square>`.
template <class Self, class Base = Component>
class ComponentOf : public Base {
  public:
    using Base::Base;
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
};

}  // namespace platform

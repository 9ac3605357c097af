/*
 * Connects a component to its object and scene. Activity combines the component's own flag with
 * the object's state, and routines run in the scene's scheduler with this component as their
 * owner. Apart from setEnabled() and isActiveAndEnabled(), these methods need an attached object.
 */
#include "platform/core/component.hpp"

#include "platform/core/scene.hpp"

namespace platform {

Transform& Component::transform() const {
    return object_->transform();
}

Scene& Component::scene() const {
    return object_->scene();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ != nullptr && object_->activeInHierarchy() && !object_->destroyed();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before attachment only the flag is stored; afterwards the scene is told the combined state,
    // as an enabled component on an inactive object still isn't live.
    if (object_ != nullptr) scene().setLive(*this, isActiveAndEnabled());
}

RoutineId Component::startRoutine(Routine routine) {
    // Only the object's activity counts here, so a disabled component on an active object can
    // still start routines.
    if (!object_->activeInHierarchy()) {
        scene().log().write("Routine not started: object \"" + object_->name() + "\" is inactive");
        return 0;
    }
    return scene().routines().start(std::move(routine), this);
}

void Component::stopRoutine(RoutineId id) {
    // Another owner's id is left alone: each component stops only its own routines.
    RoutineScheduler& routines = scene().routines();
    if (routines.ownerOf(id) == this) routines.stop(id);
}

void Component::stopAllRoutines() {
    scene().routines().stopOwnedBy(this);
}

}  // namespace platform

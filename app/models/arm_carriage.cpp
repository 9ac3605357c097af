/*
 * Poses an arm's support from the root's current position, carriage first and upper arm second.
 */
#include "app/models/arm_carriage.hpp"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/transform.hpp"

namespace varnel::app {

void followRoot(const ArmLinkage& linkage) {
    const platform::Vec3 root = linkage.root->position();
    platform::Vec3 at = linkage.carriage->position();
    at.x = glm::clamp(root.x, -kRailHalfLength, kRailHalfLength);
    linkage.carriage->setPosition(at);
    // Read only after the carriage has moved, because the shoulder rides on it; an earlier reading
    // would aim from the old place.
    const platform::Vec3 reach = root - linkage.upperArm->position();
    const float length = glm::length(reach);
    if (length < 1e-5f) return;
    linkage.upperArm->setRotation(glm::quatLookAtLH(reach / length, platform::Vec3(0, 1, 0)));
    linkage.piston->setLocalScale(platform::Vec3(1.0f, 1.0f, length));
}

}  // namespace varnel::app

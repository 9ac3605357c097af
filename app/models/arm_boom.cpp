/*
 * Poses the boom afresh from the current root and shoulder positions, so repeated calls build up
 * no drift.
 */
#include "app/models/arm_boom.hpp"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/transform.hpp"

namespace varnel::app {

void aimBoom(const platform::Transform& root, platform::Transform& boom,
             platform::Transform& piston) {
    const platform::Vec3 reach = root.position() - boom.position();
    const float length = glm::length(reach);
    // Too short to give a direction; the last pose stays.
    if (length < 1e-5f) return;
    boom.setRotation(glm::quatLookAtLH(reach / length, platform::Vec3(0, 1, 0)));
    piston.setLocalScale(platform::Vec3(1.0f, 1.0f, length));
}

}  // namespace varnel::app

/*
 * Turns the screen's aspect into one blend factor and applies it to position, rotation and field
 * of view alike. The last framed aspect is kept, so an unchanged screen costs one comparison per
 * update.
 */
#include "app/scene/camera_framing.hpp"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/camera.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/transform.hpp"

namespace varnel::app {

namespace {

float aspectOf(platform::Vec2 screen) {
    return screen.y > 0 ? screen.x / screen.y : 1.0f;
}

}  // namespace

void CameraFraming::frame(float aspect) {
    // With the default limits an aspect of 1.2 gives t = 0.45 / 0.75 = 0.6, nearer the wide pose.
    const float t = glm::clamp((aspect - tallAspect) / (wideAspect - tallAspect), 0.0f, 1.0f);
    const platform::Vec3 eye = glm::mix(tall.eye, wide.eye, t);
    const platform::Vec3 target = glm::mix(tall.target, wide.target, t);
    transform().setLocalPosition(eye);
    transform().setLocalRotation(
        glm::quatLookAtLH(glm::normalize(target - eye), platform::Vec3(0, 1, 0)));
    camera->minimumWidthFieldOfView =
        glm::mix(tall.minimumWidthFieldOfView, wide.minimumWidthFieldOfView, t);
    framedAspect_ = aspect;
}

void CameraFraming::onStart() {
    frame(aspectOf(scene().screenSize()));
}

void CameraFraming::onUpdate() {
    const float aspect = aspectOf(scene().screenSize());
    if (aspect != framedAspect_) frame(aspect);
}

}  // namespace varnel::app

/*
 * Derives the light direction and the camera's matrices, rays and screen conversions. Screen
 * points are scaled to -1..1 and multiplied by the half extent of the view to reach camera space;
 * worldToScreenPoint() runs the same steps backwards, so both directions must change together.
 * Camera space is left-handed with z forward and y up, while screen y runs down.
 */
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/camera.hpp"
#include "platform/core/light.hpp"
#include "platform/core/scene_object.hpp"

namespace platform {

Vec3 Light::direction() const {
    return glm::normalize(transform().forward());
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // The scale is fixed at 1 so that a scaled camera object doesn't distort the view.
    return glm::inverse(composeTrs(t.position(), t.rotation(), Vec3(1.0f)));
}

float Camera::verticalFieldOfView(float aspect) const {
    if (minimumWidthFieldOfView <= 0.0f || aspect <= 0.0f) return fieldOfView;
    // Finds the vertical angle that gives the wanted width. A minimum width of 60 degrees at
    // aspect 0.5 needs about 98.2 degrees, so a narrow screen widens a smaller fieldOfView.
    const float fitting =
        2.0f * std::atan(std::tan(glm::radians(minimumWidthFieldOfView) * 0.5f) / aspect);
    return std::max(fieldOfView, glm::degrees(fitting));
}

Mat4 Camera::projectionMatrix(float aspect) const {
    if (orthographic) {
        // orthographicSize is half the height of the view, not all of it.
        const float h = orthographicSize, w = orthographicSize * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
    }
    return glm::perspectiveLH_NO(glm::radians(verticalFieldOfView(aspect)), aspect, nearClip,
                                 farClip);
}

namespace {
// Half the view's width and height: at depth 1 for perspective, in world units for orthographic.
Vec2 halfExtent(const Camera& camera, Vec2 screenSize) {
    // A screen without height counts as square, which avoids dividing by zero.
    const float aspect = screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
    const float h = camera.orthographic
                        ? camera.orthographicSize
                        : std::tan(glm::radians(camera.verticalFieldOfView(aspect)) * 0.5f);
    return {h * aspect, h};
}

// The screen point in -1..1, y up.
Vec2 normalised(Vec2 screen, Vec2 screenSize) {
    // On a 1280 x 720 screen, (960, 180) becomes (0.5, 0.5). Both screen sizes must be nonzero.
    return {screen.x / screenSize.x * 2.0f - 1.0f, 1.0f - screen.y / screenSize.y * 2.0f};
}
}  // namespace

Ray Camera::screenPointToRay(Vec2 screen, Vec2 screenSize) const {
    const Transform& t = transform();
    const Vec2 p = normalised(screen, screenSize) * halfExtent(*this, screenSize);
    // Orthographic rays are parallel and differ in origin; perspective rays share the camera's
    // position and differ in direction.
    if (orthographic) return {t.position() + t.rotation() * Vec3(p, 0.0f), t.forward()};
    return {t.position(), glm::normalize(t.rotation() * Vec3(p, 1.0f))};
}

Vec3 Camera::screenToWorldPoint(Vec2 screen, float depth, Vec2 screenSize) const {
    const Transform& t = transform();
    const Vec2 p = normalised(screen, screenSize) * halfExtent(*this, screenSize);
    // Depth is measured along the forward axis, not along the ray, so perspective x and y grow
    // with it.
    const Vec3 view = orthographic ? Vec3(p, depth) : Vec3(p, 1.0f) * depth;
    return t.position() + t.rotation() * view;
}

Vec3 Camera::worldToScreenPoint(Vec3 world, Vec2 screenSize) const {
    const Vec3 v = Vec3(viewMatrix() * Vec4(world, 1.0f));
    // A point level with the camera gets a tiny depth instead of a division by zero. Negative
    // depths stay and mirror the point, so callers must check the returned z.
    const float depth = orthographic ? 1.0f : (v.z != 0.0f ? v.z : 1e-6f);
    const Vec2 n = Vec2(v) / (halfExtent(*this, screenSize) * depth);
    return {(n.x + 1.0f) * 0.5f * screenSize.x, (1.0f - n.y) * 0.5f * screenSize.y, v.z};
}

}  // namespace platform

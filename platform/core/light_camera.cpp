#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/camera.hpp"
#include "platform/core/light.hpp"
#include "platform/core/scene_object.hpp"

namespace platform {

Vec3 Light::direction() const { return glm::normalize(transform().forward()); }

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  return glm::inverse(composeTrs(t.position(), t.rotation(), Vec3(1.0f)));
}

Mat4 Camera::projectionMatrix(float aspect) const {
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

namespace {
// The view-space direction through a screen point, with z = 1.
Vec3 viewDirection(const Camera& camera, Vec2 screen, Vec2 screenSize) {
  const float aspect = screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
  const float halfHeight = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  const float nx = screen.x / screenSize.x * 2.0f - 1.0f;
  const float ny = 1.0f - screen.y / screenSize.y * 2.0f;
  return {nx * halfHeight * aspect, ny * halfHeight, 1.0f};
}
}  // namespace

Ray Camera::screenPointToRay(Vec2 screen, Vec2 screenSize) const {
  const Transform& t = transform();
  return {t.position(), glm::normalize(t.rotation() * viewDirection(*this, screen, screenSize))};
}

Vec3 Camera::screenToWorldPoint(Vec2 screen, float depth, Vec2 screenSize) const {
  const Transform& t = transform();
  return t.position() + t.rotation() * (viewDirection(*this, screen, screenSize) * depth);
}

Vec3 Camera::worldToScreenPoint(Vec3 world, Vec2 screenSize) const {
  const Vec3 v = Vec3(viewMatrix() * Vec4(world, 1.0f));
  const float aspect = screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
  const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
  const float depth = v.z != 0.0f ? v.z : 1e-6f;
  const float nx = v.x / (depth * halfHeight * aspect);
  const float ny = v.y / (depth * halfHeight);
  return {(nx + 1.0f) * 0.5f * screenSize.x, (1.0f - ny) * 0.5f * screenSize.y, v.z};
}

}  // namespace platform

// The camera: perspective or orthographic projection along the object's +z, and conversions
// between screen and world.
#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace platform {

// A camera at its object's world pose, looking along its forward (+z) axis.
class Camera : public ComponentOf<Camera> {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees (perspective)
    // Horizontal, degrees (perspective): on a screen too narrow to show this much across at
    // fieldOfView, the vertical view widens until it does (0: never).
    float minimumWidthFieldOfView = 0.0f;
    float nearClip = 0.01f;
    float farClip = 100.0f;
    bool orthographic = false;      // parallel projection instead of perspective (the 2D board)
    float orthographicSize = 5.0f;  // half the view's height in world units (orthographic)

    // The vertical field of view (degrees) used on a screen of `aspect` (width / height).
    float verticalFieldOfView(float aspect) const;
    // World-to-view matrix (view space: +x right, +y up, +z forward; left-handed).
    Mat4 viewMatrix() const;
    // View-to-clip matrix for OpenGL clip space (depth -1..1) and the screen's aspect (width /
    // height).
    Mat4 projectionMatrix(float aspect) const;
    // The ray from the camera through the screen point (pixels, top-left origin, y down).
    Ray screenPointToRay(Vec2 screen, Vec2 screenSize) const;
    // The screen point (pixels) of a world point; z is its depth along forward (negative: behind).
    Vec3 worldToScreenPoint(Vec3 world, Vec2 screenSize) const;
    // The world point seen at the screen point, `depth` units in front of the camera.
    Vec3 screenToWorldPoint(Vec2 screen, float depth, Vec2 screenSize) const;
};

}  // namespace platform

// Colliders: shapes that pointer rays hit, so that their objects report touches.
#pragma once

#include <memory>
#include <optional>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/mesh.hpp"

namespace platform {

// Shape of a collider in its object's local space. A mesh collider is hit where the ray meets
// one of its triangles (its box, centre and size, bounds them for a quick miss).
enum class ColliderShape { Box, Sphere, Mesh };

// A touchable shape. A press whose ray hits it first (and no user-interface control) goes to the
// components of its object as onPointerDown, drags, onPointerUp and onPointerClick.
class Collider : public ComponentOf<Collider> {
  public:
    ColliderShape shape = ColliderShape::Box;
    Vec3 center{0.0f};                 // local space
    Vec3 size{1.0f};                   // box edge lengths, local space
    float radius = 0.5f;               // sphere radius, local space
    std::shared_ptr<const Mesh> mesh;  // the triangles of a mesh collider, local space

    // Distance along the ray to the first hit (world units), or nothing; also for disabled ones.
    std::optional<float> raycast(const Ray& ray) const;
    // The shape's centre in world space.
    Vec3 worldCenter() const;
};

}  // namespace platform

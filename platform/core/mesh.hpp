// Triangle meshes and procedural builders for the renderer to upload.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/math.hpp"

namespace platform {

// One corner of a triangle.
struct Vertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec2 uv{0.0f};
};

// An indexed triangle list. Each triangle (a, b, c) is wound so that cross(b - a, c - a) points
// out of the surface, the side its normals face.
struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    // Appends `other`, moved by `offset`.
    void append(const Mesh& other, Vec3 offset = Vec3(0.0f));
};

// Builders; all meshes are centred as described and closed unless said otherwise.
namespace meshes {

// A box of `size` centred on the origin, flat-shaded.
Mesh box(Vec3 size);
// A cylinder around the y axis from y = 0 to y = height, with caps.
Mesh cylinder(float radius, float height, int segments);
// A sphere centred on the origin.
Mesh sphere(float radius, int segments, int rings);
// A ring around the y axis: `major` from the axis to the tube's centre, `minor` the tube radius.
Mesh torus(float major, float minor, int segments, int sides);
// The 2D `profile` (x = distance from the y axis, y = height) turned around the y axis. Points
// run from bottom to top; a point with x = 0 closes the surface there. Smooth-shaded along the
// turn, creased where the profile turns by more than `creaseDegrees`.
Mesh lathe(std::span<const Vec2> profile, int segments, float creaseDegrees = 45.0f);
// A flat rectangle of `size` in the xy plane centred on the origin, facing -z (a camera looking
// along +z sees it), uv (0, 0) at its top-left corner: a sprite's picture as it is stored.
Mesh sprite(Vec2 size);
// The simple polygon `outline` (x, y; either winding) as a slab from z = -depth/2 to +depth/2,
// with flat caps and sides.
Mesh extrude(std::span<const Vec2> outline, float depth);

}  // namespace meshes

}  // namespace platform

// Helpers shared by the mesh builders (not part of the public interface).
#pragma once

#include <span>
#include <vector>

#include "platform/core/mesh.hpp"

namespace platform::meshes::detail {

// Appends a vertex and returns its index.
std::uint32_t addVertex(Mesh& m, Vec3 position, Vec3 normal, Vec2 uv);
// Appends triangle (a, b, c) unless it has no area.
void addTriangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c);
// Appends a flat quad p0 p1 p2 p3, wound so that cross(p1 - p0, p2 - p0) faces `normal`.
void addQuad(Mesh& m, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 normal);
// The points without those that repeat the one before, so that every edge has a direction.
std::vector<Vec2> withoutRepeats(std::span<const Vec2> points);

}  // namespace platform::meshes::detail

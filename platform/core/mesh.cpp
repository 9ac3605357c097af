/*
 * Builds triangle meshes as plain vertex and index lists. The box and the sprite place their own
 * corners through the detail helpers, while cylinder, sphere and torus only work out a 2D profile
 * and leave the turning to lathe. Vertices must go in before the triangles that use them, because
 * addTriangle reads their positions back to drop those without area.
 */
#include "platform/core/mesh.hpp"

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/core/mesh_build.hpp"

namespace platform {

void Mesh::append(const Mesh& other, Vec3 offset) {
    // Indices in `other` count from its own first vertex, so they are shifted by the vertex count
    // from before the copy: appended to a mesh of 24 vertices, index 3 becomes 27.
    const auto base = std::uint32_t(vertices.size());
    for (Vertex v : other.vertices) {
        v.position += offset;
        vertices.push_back(v);
    }
    for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

namespace meshes {

namespace detail {

std::uint32_t addVertex(Mesh& m, Vec3 position, Vec3 normal, Vec2 uv) {
    m.vertices.push_back({position, normal, uv});
    return std::uint32_t(m.vertices.size() - 1);
}

// The cross product's length is twice the area, and its square is compared to avoid a root. A
// dropped triangle leaves its vertices in place, so indices already handed out stay valid. lathe
// relies on this where a profile touches the axis and a ring shrinks to one point.
void addTriangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vec3 pa = m.vertices[a].position;
    const Vec3 n = glm::cross(m.vertices[b].position - pa, m.vertices[c].position - pa);
    if (glm::dot(n, n) < 1e-20f) return;
    m.indices.insert(m.indices.end(), {a, b, c});
}

void addQuad(Mesh& m, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 normal) {
    const std::uint32_t a = addVertex(m, p0, normal, {0, 0});
    const std::uint32_t b = addVertex(m, p1, normal, {1, 0});
    const std::uint32_t c = addVertex(m, p2, normal, {1, 1});
    const std::uint32_t d = addVertex(m, p3, normal, {0, 1});
    addTriangle(m, a, b, c);
    addTriangle(m, a, c, d);
}

// Each point is compared with the last one kept, not with its predecessor, so a run of tiny steps
// still yields a point once the gap adds up. First and last are not compared: a closed profile
// keeps its closing point.
std::vector<Vec2> withoutRepeats(std::span<const Vec2> points) {
    std::vector<Vec2> kept;
    for (Vec2 q : points)
        if (kept.empty() || glm::distance(kept.back(), q) > 1e-7f) kept.push_back(q);
    return kept;
}

}  // namespace detail

Mesh box(Vec3 size) {
    Mesh m;
    const Vec3 h = size * 0.5f;
    // Per face: outward normal n and two edge directions u, v with cross(u, v) = n.
    const Vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const auto& [n, u, v] : faces) {
        // For size (2, 4, 6), h is (1, 2, 3); the +x face has c = (1, 0, 0), du = (0, 2, 0), dv =
        // (0, 0, 3), so its corners run from (1, -2, -3) to (1, 2, 3).
        const Vec3 c = n * h, du = u * h, dv = v * h;
        detail::addQuad(m, c - du - dv, c + du - dv, c + du + dv, c - du + dv, n);
    }
    return m;
}

Mesh sprite(Vec2 size) {
    Mesh m;
    const Vec2 h = size * 0.5f;
    const Vec3 n{0, 0, -1};
    const std::uint32_t a = detail::addVertex(m, {-h.x, h.y, 0}, n, {0, 0});
    const std::uint32_t b = detail::addVertex(m, {h.x, h.y, 0}, n, {1, 0});
    const std::uint32_t c = detail::addVertex(m, {h.x, -h.y, 0}, n, {1, 1});
    const std::uint32_t d = detail::addVertex(m, {-h.x, -h.y, 0}, n, {0, 1});
    detail::addTriangle(m, a, b, c);
    detail::addTriangle(m, a, c, d);
    return m;
}

Mesh cylinder(float radius, float height, int segments) {
    // Both corners of this profile turn by 90 degrees, beyond lathe's default crease of 45, so
    // caps and side keep separate normals.
    const Vec2 profile[] = {{0, 0}, {radius, 0}, {radius, height}, {0, height}};
    return lathe(profile, segments);
}

Mesh sphere(float radius, int segments, int rings) {
    // A single ring would leave just the two poles, which enclose nothing.
    rings = std::max(rings, 2);
    std::vector<Vec2> profile;
    for (int i = 0; i <= rings; ++i) {
        // The angle climbs from -90 to +90 degrees; 4 rings give -90, -45, 0, 45 and 90. The poles
        // get x = 0 outright, since the cosine of a rounded pi / 2 is not exactly zero.
        const float a = std::numbers::pi_v<float> * (float(i) / float(rings) - 0.5f);
        profile.push_back(
            {i == 0 || i == rings ? 0.0f : radius * std::cos(a), radius * std::sin(a)});
    }
    // The wide crease angle keeps coarse spheres smooth: with 3 rings the profile turns by 60
    // degrees at a point, which the default would crease.
    return lathe(profile, segments, 90.0f);
}

Mesh torus(float major, float minor, int segments, int sides) {
    sides = std::max(sides, 3);
    std::vector<Vec2> profile;
    for (int i = 0; i <= sides; ++i) {
        // The modulo makes the last point repeat the first exactly, which lathe takes as a closed
        // profile and blends the normals across the seam.
        const float a = 2.0f * std::numbers::pi_v<float> * float(i % sides) / float(sides);
        profile.push_back({major + minor * std::cos(a), minor * std::sin(a)});
    }
    return lathe(profile, segments, 90.0f);
}

}  // namespace meshes

}  // namespace platform

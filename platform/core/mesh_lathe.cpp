// Turning a 2D profile around the y axis.
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/core/mesh.hpp"
#include "platform/core/mesh_build.hpp"

namespace platform::meshes {

namespace {
// Outward normal of a profile segment in (distance from axis, height): the segment turned
// clockwise.
Vec2 segmentNormal(Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    return glm::normalize(Vec2(d.y, -d.x));
}
}  // namespace

Mesh lathe(std::span<const Vec2> profile, int segments, float creaseDegrees) {
    Mesh m;
    segments = std::max(segments, 3);
    const std::vector<Vec2> p = detail::withoutRepeats(profile);
    if (p.size() < 2) return m;
    const bool closed = p.size() > 2 && glm::distance(p.front(), p.back()) < 1e-6f;
    const std::size_t count = p.size() - 1;  // segments of the profile
    std::vector<Vec2> normals(count);
    for (std::size_t s = 0; s < count; ++s) normals[s] = segmentNormal(p[s], p[s + 1]);
    const float creaseCos = std::cos(glm::radians(creaseDegrees));
    // Normal at one end of segment s: blended with the neighbour unless the profile turns sharply.
    auto endNormal = [&](std::size_t s, bool top) -> Vec2 {
        std::size_t other;
        if (top) {
            if (s + 1 < count)
                other = s + 1;
            else if (closed)
                other = 0;
            else
                return normals[s];
        } else {
            if (s > 0)
                other = s - 1;
            else if (closed)
                other = count - 1;
            else
                return normals[s];
        }
        if (glm::dot(normals[s], normals[other]) < creaseCos) return normals[s];
        return glm::normalize(normals[s] + normals[other]);
    };
    const float step = 2.0f * std::numbers::pi_v<float> / float(segments);
    for (std::size_t s = 0; s < count; ++s) {
        const Vec2 n0 = endNormal(s, false), n1 = endNormal(s, true);
        const auto base = std::uint32_t(m.vertices.size());
        for (int i = 0; i <= segments; ++i) {
            const float a = step * float(i % segments);
            const float sa = std::sin(a), ca = std::cos(a);
            const float u = float(i) / float(segments);
            // Angle a about y takes (0, 0, r) to (r sin a, 0, r cos a).
            detail::addVertex(m, {p[s].x * sa, p[s].y, p[s].x * ca}, {n0.x * sa, n0.y, n0.x * ca},
                              {u, float(s) / float(count)});
            detail::addVertex(m, {p[s + 1].x * sa, p[s + 1].y, p[s + 1].x * ca},
                              {n1.x * sa, n1.y, n1.x * ca}, {u, float(s + 1) / float(count)});
        }
        for (int i = 0; i < segments; ++i) {
            const std::uint32_t lo0 = base + 2 * std::uint32_t(i), hi0 = lo0 + 1;
            const std::uint32_t lo1 = lo0 + 2, hi1 = lo0 + 3;
            // Along the turn, then up the profile: cross(turn, profile) faces outward.
            detail::addTriangle(m, lo0, lo1, hi1);
            detail::addTriangle(m, lo0, hi1, hi0);
        }
    }
    return m;
}

}  // namespace platform::meshes

// Extruding a 2D outline into a slab, with the caps triangulated by ear clipping.
#include <algorithm>
#include <vector>

#include "platform/core/mesh.hpp"
#include "platform/core/mesh_build.hpp"

namespace platform::meshes {

namespace {

// The z part of the 3D cross product: positive when b lies counter-clockwise from a.
float cross2(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Positive for a counter-clockwise outline: the unit square from (0, 0) via (1, 0) sums 0 + 1 + 1
// + 0, giving area 1.
float signedArea(const std::vector<Vec2>& p) {
    float a = 0.0f;
    for (std::size_t i = 0; i < p.size(); ++i) a += cross2(p[i], p[(i + 1) % p.size()]);
    return a * 0.5f;
}

// Expects a, b, c counter-clockwise. Points on an edge count as inside, so a corner that merely
// touches a candidate ear blocks it.
bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return cross2(b - a, p - a) >= 0.0f && cross2(c - b, p - b) >= 0.0f &&
           cross2(a - c, p - c) >= 0.0f;
}

// Triangles (counter-clockwise) covering the counter-clockwise simple polygon `p`.
std::vector<std::uint32_t> earClip(const std::vector<Vec2>& p) {
    std::vector<std::uint32_t> result;
    // Corners not yet clipped, in outline order. Each ear removes its middle corner, so n corners
    // end as n - 2 triangles.
    std::vector<std::uint32_t> left(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) left[i] = std::uint32_t(i);
    std::size_t guard = 0;
    while (left.size() > 3 && guard < p.size() * p.size()) {
        ++guard;
        bool clipped = false;
        for (std::size_t i = 0; i < left.size(); ++i) {
            const std::uint32_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i],
                                ic = left[(i + 1) % left.size()];
            const Vec2 a = p[ia], b = p[ib], c = p[ic];
            if (cross2(b - a, c - b) <= 0.0f) continue;  // reflex or straight corner: not an ear
            bool empty = true;
            for (std::uint32_t j : left)
                if (j != ia && j != ib && j != ic && insideTriangle(p[j], a, b, c)) {
                    empty = false;
                    break;
                }
            if (!empty) continue;
            result.insert(result.end(), {ia, ib, ic});
            // The neighbours change with the erase, so the search starts again from the first
            // corner.
            left.erase(left.begin() + std::ptrdiff_t(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not a simple polygon; keep what was found
    }
    if (left.size() == 3) result.insert(result.end(), {left[0], left[1], left[2]});
    return result;
}

}  // namespace

Mesh extrude(std::span<const Vec2> outline, float depth) {
    Mesh m;
    std::vector<Vec2> p = detail::withoutRepeats(outline);
    // A repeated closing point would make an edge of zero length, whose normal cannot be
    // normalised.
    if (p.size() > 1 && glm::distance(p.front(), p.back()) <= 1e-7f) p.pop_back();
    if (p.size() < 3) return m;
    // The side normals and the ear test both depend on counter-clockwise order.
    if (signedArea(p) < 0.0f) std::reverse(p.begin(), p.end());
    const float h = depth * 0.5f;
    // Sides: along the edge, then towards +z, faces outward for a counter-clockwise outline.
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % p.size()];
        // The edge turned clockwise: (0, 0) to (1, 0) gives (0, -1), away from a counter-clockwise
        // interior.
        const Vec2 n = glm::normalize(Vec2(b.y - a.y, a.x - b.x));
        detail::addQuad(m, {a, -h}, {b, -h}, {b, h}, {a, h}, {n, 0.0f});
    }
    const std::vector<std::uint32_t> caps = earClip(p);
    for (float side : {1.0f, -1.0f}) {
        // The caps have their own vertices because their normals differ from the sides'. Both use
        // one triangulation; the -z cap swaps the last two corners of each triangle to face the
        // other way.
        const auto base = std::uint32_t(m.vertices.size());
        for (Vec2 q : p) detail::addVertex(m, {q, side * h}, {0, 0, side}, q);
        for (std::size_t t = 0; t + 2 < caps.size(); t += 3) {
            if (side > 0)
                detail::addTriangle(m, base + caps[t], base + caps[t + 1], base + caps[t + 2]);
            else
                detail::addTriangle(m, base + caps[t], base + caps[t + 2], base + caps[t + 1]);
        }
    }
    return m;
}

}  // namespace platform::meshes

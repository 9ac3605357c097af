/*
 * Measures how far along a ray a collider is hit. raycast() moves the ray into the object's local
 * space and solves for a parameter t there, against the box, the sphere or, once the box is met,
 * the triangles through nearestTriangle(). The local direction is not normalised, so t means the
 * same on the world ray, and the distance is taken between world points at the end.
 */
#include "platform/core/collider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.hpp"

namespace platform {

namespace {

// Distance along d (in units of d) to the nearest triangle of `mesh` that the ray from o
// meets, or a negative number.
float nearestTriangle(const Mesh& mesh, Vec3 o, Vec3 d) {
    float best = -1.0f;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec3 a = mesh.vertices[mesh.indices[i]].position;
        const Vec3 e1 = mesh.vertices[mesh.indices[i + 1]].position - a;
        const Vec3 e2 = mesh.vertices[mesh.indices[i + 2]].position - a;
        const Vec3 p = glm::cross(d, e2);
        const float det = glm::dot(e1, p);
        // Nearly 0 when the ray runs parallel to the triangle or the triangle has no area; abs()
        // lets both faces be hit.
        if (std::abs(det) < 1e-14f) continue;
        const Vec3 s = o - a;
        const float u = glm::dot(s, p) / det;
        if (u < 0.0f || u > 1.0f) continue;
        const Vec3 q = glm::cross(s, e1);
        const float v = glm::dot(d, q) / det;
        if (v < 0.0f || u + v > 1.0f) continue;
        const float t = glm::dot(e2, q) / det;
        if (t >= 0.0f && (best < 0.0f || t < best)) best = t;
    }
    return best;
}

}  // namespace

Vec3 Collider::worldCenter() const {
    return Vec3(transform().worldMatrix() * Vec4(center, 1.0f));
}

std::optional<float> Collider::raycast(const Ray& ray) const {
    // Intersect in local space, where the shape is axis-aligned, then measure in world units.
    const Mat4 world = transform().worldMatrix();
    const Mat4 toLocal = glm::inverse(world);
    const Vec3 o = Vec3(toLocal * Vec4(ray.origin, 1.0f)) - center;
    const Vec3 d = Vec3(toLocal * Vec4(ray.direction, 0.0f));
    float t = -1.0f;
    if (shape == ColliderShape::Box || shape == ColliderShape::Mesh) {
        const Vec3 half = size * 0.5f;
        float near = -INFINITY, far = INFINITY;
        for (int i = 0; i < 3; ++i) {
            // Parallel to this pair of faces: there is no crossing to divide for, so the origin
            // must lie between them.
            if (std::abs(d[i]) < 1e-12f) {
                if (std::abs(o[i]) > half[i]) return std::nullopt;
                continue;
            }
            // Each axis gives an entry and an exit, and the ray is inside where all of them
            // overlap. With size 1, o.z = -5 and d.z = 1, z gives 4.5 to 5.5.
            float a = (-half[i] - o[i]) / d[i];
            float b = (half[i] - o[i]) / d[i];
            if (a > b) std::swap(a, b);
            near = std::max(near, a);
            far = std::min(far, b);
        }
        if (near > far || far < 0.0f) return std::nullopt;
        t = near >= 0.0f ? near : 0.0f;  // a ray starting inside hits at once
        if (shape == ColliderShape::Mesh) {
            if (mesh == nullptr) return std::nullopt;
            // Vertices are not relative to center, so it is added back. This t replaces the box's,
            // which only ruled out misses.
            t = nearestTriangle(*mesh, o + center, d);
            if (t < 0.0f) return std::nullopt;
        }
    } else {
        const float a = glm::dot(d, d);
        const float b = 2.0f * glm::dot(o, d);
        const float c = glm::dot(o, o) - radius * radius;
        const float disc = b * b - 4.0f * a * c;
        // a is 0 for a zero direction, which must not reach the division below.
        if (a <= 0.0f || disc < 0.0f) return std::nullopt;
        const float root = std::sqrt(disc);
        const float t0 = (-b - root) / (2.0f * a), t1 = (-b + root) / (2.0f * a);
        if (t1 < 0.0f) return std::nullopt;
        t = t0 >= 0.0f ? t0 : 0.0f;
    }
    const Vec3 hit = Vec3(world * Vec4(o + center + d * t, 1.0f));
    return glm::length(hit - ray.origin);
}

}  // namespace platform

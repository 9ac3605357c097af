/*
 * Tests a world-space ray against a box or sphere in the object's local space. The ray is moved
 * there by the inverse world matrix, each shape yields a ray parameter t, and the hit point goes
 * back to world space to be measured. A start inside the shape gives distance 0.
 */
#include "platform/core/collider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.hpp"

namespace platform {

Vec3 Collider::worldCenter() const {
    return Vec3(transform().worldMatrix() * Vec4(center, 1.0f));
}

std::optional<float> Collider::raycast(const Ray& ray) const {
    // Intersect in local space, where the shape is axis-aligned, then measure in world units.
    const Mat4 world = transform().worldMatrix();
    const Mat4 toLocal = glm::inverse(world);
    const Vec3 o = Vec3(toLocal * Vec4(ray.origin, 1.0f)) - center;
    // With w = 0 the translation is left out. The direction isn't normalised again, so t need not
    // be a length; the distance comes from the hit point instead.
    const Vec3 d = Vec3(toLocal * Vec4(ray.direction, 0.0f));
    float t = -1.0f;
    if (shape == ColliderShape::Box) {
        const Vec3 half = size * 0.5f;
        float near = -INFINITY, far = INFINITY;
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to this pair of faces would divide by almost zero; it can hit only if
            // it starts between them.
            if (std::abs(d[i]) < 1e-12f) {
                if (std::abs(o[i]) > half[i]) return std::nullopt;
                continue;
            }
            // Entry and exit for this axis: half 0.5, origin -2 and direction 1 give 1.5 and 2.5.
            // The box is hit where the intervals of all three axes overlap.
            float a = (-half[i] - o[i]) / d[i];
            float b = (half[i] - o[i]) / d[i];
            if (a > b) std::swap(a, b);
            near = std::max(near, a);
            far = std::min(far, b);
        }
        if (near > far || far < 0.0f) return std::nullopt;
        t = near >= 0.0f ? near : 0.0f;  // a ray starting inside hits at once
    } else {
        const float a = glm::dot(d, d);
        const float b = 2.0f * glm::dot(o, d);
        const float c = glm::dot(o, o) - radius * radius;
        const float disc = b * b - 4.0f * a * c;
        // Also catches a zero direction before the divisions by a.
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

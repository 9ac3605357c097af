// Vector, rotation and colour types of the engine layer, and the rotation helpers the game uses.
// Frame: left-handed, y up; a rotation of θ about y turns (0, 0, 1) into (sin θ, 0, cos θ).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// A colour: red, green, blue, alpha in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

// A half-line in world space; `direction` has unit length.
struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
};

// Rotation from Euler angles in degrees, applied about z first, then x, then y.
Quat fromEuler(Vec3 degrees);

// Euler angles in degrees (each in [0, 360)) that fromEuler turns back into `q`.
Vec3 toEuler(Quat q);

// Rotation of `degrees` about `axis` (need not be normalised).
Quat angleAxis(float degrees, Vec3 axis);

// Normalised linear interpolation from a to b, t limited to 0..1, along the shorter arc.
Quat nlerp(Quat a, Quat b, float t);

// Translation, rotation and scale as one matrix (scale applied first).
Mat4 composeTrs(Vec3 position, Quat rotation, Vec3 scale);

}  // namespace platform

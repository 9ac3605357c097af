// The pose of a scene object: local position, rotation and scale relative to its parent, and the
// world pose derived from the chain of parents.
#pragma once

#include "platform/core/math.hpp"

namespace platform {

class SceneObject;

// Position, rotation (quaternion) and scale of one scene object. Owned by the object.
class Transform {
  public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    // The object this transform belongs to.
    SceneObject& object() const { return *owner_; }

    // Position relative to the parent (the world when there is none).
    Vec3 localPosition() const { return localPosition_; }
    // Sets the position relative to the parent.
    void setLocalPosition(Vec3 p) { localPosition_ = p; }

    // Rotation relative to the parent.
    Quat localRotation() const { return localRotation_; }
    // Sets the rotation relative to the parent (normalised).
    void setLocalRotation(Quat q);

    // Local rotation as Euler degrees (z, then x, then y), each in [0, 360).
    Vec3 localEulerAngles() const { return toEuler(localRotation_); }
    // Sets the local rotation from Euler degrees.
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(fromEuler(degrees)); }

    // Scale relative to the parent.
    Vec3 localScale() const { return localScale_; }
    // Sets the scale relative to the parent.
    void setLocalScale(Vec3 s) { localScale_ = s; }

    // World position.
    Vec3 position() const;
    // Moves the object so that its world position becomes `p`.
    void setPosition(Vec3 p);

    // World rotation.
    Quat rotation() const;
    // Turns the object so that its world rotation becomes `q`.
    void setRotation(Quat q);

    // World rotation as Euler degrees.
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    // Sets the world rotation from Euler degrees.
    void setEulerAngles(Vec3 degrees) { setRotation(fromEuler(degrees)); }

    // Product of the scales along the chain of parents (exact when no parent is rotated against its
    // scale).
    Vec3 lossyScale() const;

    // Local-to-world matrix.
    Mat4 worldMatrix() const;

    // The object's +z, +x and +y axes in world space.
    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;

    // Turns by Euler degrees about the object's own axes (local space).
    void rotate(Vec3 degrees);

    // Turns the object by `degrees` about the world axis `axis` through the world point `point`.
    void rotateAround(Vec3 point, Vec3 axis, float degrees);

  private:
    SceneObject* owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
};

}  // namespace platform

/*
 * Works out world poses by walking up the chain of parents on each call; nothing is cached, so a
 * parent's change shows at the next read. World setters convert into the parent's space and store
 * local values only. An object without a parent uses its local values as world values.
 */
#include "platform/core/transform.hpp"

#include "platform/core/scene_object.hpp"

namespace platform {

namespace {
const Transform* parentOf(const Transform& t) {
    const SceneObject* p = t.object().parent();
    return p != nullptr ? &p->transform() : nullptr;
}
}  // namespace

void Transform::setLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
}

Mat4 Transform::worldMatrix() const {
    const Mat4 local = composeTrs(localPosition_, localRotation_, localScale_);
    const Transform* p = parentOf(*this);
    return p != nullptr ? p->worldMatrix() * local : local;
}

Vec3 Transform::position() const {
    const Transform* p = parentOf(*this);
    return p != nullptr ? Vec3(p->worldMatrix() * Vec4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parentOf(*this);
    // The parent's matrix must be invertible, so no scale above may be zero. Parent at x = 10 with
    // scale 2 and no rotation: world x = 14 is stored as 2.
    localPosition_ =
        p != nullptr ? Vec3(glm::inverse(p->worldMatrix()) * Vec4(world, 1.0f)) : world;
}

Quat Transform::rotation() const {
    const Transform* p = parentOf(*this);
    return p != nullptr ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

void Transform::setRotation(Quat world) {
    const Transform* p = parentOf(*this);
    setLocalRotation(p != nullptr ? glm::inverse(p->rotation()) * world : world);
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parentOf(*this);
    return p != nullptr ? p->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::forward() const {
    return rotation() * Vec3(0, 0, 1);
}
Vec3 Transform::right() const {
    return rotation() * Vec3(1, 0, 0);
}
Vec3 Transform::up() const {
    return rotation() * Vec3(0, 1, 0);
}

void Transform::rotate(Vec3 degrees) {
    // Multiplying on the right turns about the object's own axes; rotateAround multiplies on the
    // left for world axes.
    setLocalRotation(localRotation_ * fromEuler(degrees));
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    const Quat turn = angleAxis(degrees, axis);
    setPosition(point + turn * (position() - point));
    setRotation(turn * rotation());
}

}  // namespace platform

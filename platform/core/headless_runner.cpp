#include "platform/core/headless_runner.hpp"

#include <chrono>
#include <cmath>

#include "platform/core/camera.hpp"
#include "platform/core/collider.hpp"
#include "platform/core/ui.hpp"

namespace platform {

HeadlessRunner::HeadlessRunner(Scene& scene, double frameSeconds, Vec2 screenSize)
    : scene_(scene), frameSeconds_(frameSeconds) {
    scene_.setScreenSize(screenSize);
}

void HeadlessRunner::step(int frames) {
    for (int i = 0; i < frames; ++i) scene_.step(frameSeconds_);
}

// Rounds up to whole frames, with a small tolerance for division error: at 1/60 s per frame, 1 s
// gives 60 frames and 0.02 s gives 2.
void HeadlessRunner::runFor(double seconds) {
    // Count frames instead of summing times so that rounding never adds or drops one.
    const auto frames = static_cast<long long>(seconds / frameSeconds_ + 1.0 - 1e-9);
    for (long long i = 0; i < frames; ++i) scene_.step(frameSeconds_);
}

// The condition is tested before each frame and once after the last, so a condition that already
// holds runs no frame, and a limit of 0 still tests it.
bool HeadlessRunner::runUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        scene_.step(frameSeconds_);
    }
    return done();
}

bool HeadlessRunner::runUntilWithin(const std::function<bool()>& done, double wallSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
        // The deadline is checked only between frames, after the condition, so a long frame can
        // overrun it but success at the last moment still counts.
        if (std::chrono::steady_clock::now() >= end) return false;
        scene_.step(frameSeconds_);
    }
    return true;
}

bool HeadlessRunner::screenPointOf(std::string_view objectName, Vec2& out) {
    SceneObject* o = scene_.find(objectName);
    if (o == nullptr) return false;
    if (const UiRect* r = o->getComponent<UiRect>()) {
        scene_.layoutUi();
        out = r->screenRect().center();
        return true;
    }
    const Collider* c = o->getComponent<Collider>();
    const Camera* camera = scene_.mainCamera();
    if (c == nullptr || camera == nullptr) return false;
    const auto onScreen = [&](Vec3 local, Vec2& point) {
        const Vec3 world = Vec3(c->transform().worldMatrix() * Vec4(local, 1.0f));
        const Vec3 p = camera->worldToScreenPoint(world, scene_.screenSize());
        point = Vec2(p);
        return p.z > 0.0f;
    };
    // A press reaches the object when it goes to it or to something standing on it: whose
    // origin lies over the collider's box, seen along the box's thinnest side (a piece over its
    // square).
    const Mat4 toLocal = glm::inverse(c->transform().worldMatrix());
    int thin = 0;
    for (int axis = 1; axis < 3; ++axis)
        if (c->size[axis] < c->size[thin]) thin = axis;
    const auto reaches = [&](Vec2 point) {
        const SceneObject* target = scene_.pressTarget(point);
        if (target == o) return true;
        if (target == nullptr) return false;
        const Vec3 at = Vec3(toLocal * Vec4(target->transform().position(), 1.0f)) - c->center;
        for (int axis = 0; axis < 3; ++axis)
            if (axis != thin && std::abs(at[axis]) > 0.5f * c->size[axis]) return false;
        return true;
    };
    if (!onScreen(c->center, out)) return false;
    if (reaches(out)) return true;
    // Something else stands in front of the centre (a piece before a square): press where the
    // top of the collider's box shows instead, as near the centre as there is such a place.
    constexpr int kSteps = 3;
    float best = INFINITY;
    Vec2 found = out;
    for (int i = -kSteps; i <= kSteps; ++i) {
        for (int j = -kSteps; j <= kSteps; ++j) {
            const float u = static_cast<float>(i) / kSteps * 0.45f;
            const float v = static_cast<float>(j) / kSteps * 0.45f;
            // Across the middle of the box, perpendicular to its thinnest side.
            Vec3 offset(0.0f);
            offset[(thin + 1) % 3] = u * c->size[(thin + 1) % 3];
            offset[(thin + 2) % 3] = v * c->size[(thin + 2) % 3];
            const Vec3 local = c->center + offset;
            Vec2 point;
            if (u * u + v * v >= best || !onScreen(local, point) || !reaches(point)) continue;
            best = u * u + v * v;
            found = point;
        }
    }
    out = found;
    return true;
}

bool HeadlessRunner::click(std::string_view objectName) {
    Vec2 point;
    if (!screenPointOf(objectName, point)) return false;
    clickAt(point);
    return true;
}

void HeadlessRunner::clickAt(Vec2 screen) {
    // Both events reach the scene in the same frame, in this order.
    scene_.input().pointerDown(screen);
    scene_.input().pointerUp(screen);
    step();
}

void HeadlessRunner::pressAt(Vec2 screen) {
    scene_.input().pointerDown(screen);
    step();
}

void HeadlessRunner::dragTo(Vec2 screen) {
    scene_.input().pointerMove(screen);
    step();
}

void HeadlessRunner::releaseAt(Vec2 screen) {
    scene_.input().pointerUp(screen);
    step();
}

void HeadlessRunner::type(std::string_view utf8) {
    scene_.input().text(utf8);
    step();
}

void HeadlessRunner::pressKey(Key key) {
    // Both events are applied before the state is read, so in that frame keyPressed() is true but
    // keyHeld() already false. For a Control shortcut, queue Control down through input().key()
    // beforehand.
    scene_.input().key(key, true);
    scene_.input().key(key, false);
    step();
}

}  // namespace platform

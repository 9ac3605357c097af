/*
 * Drives a scene by stepping it in frames of one fixed length. The input helpers queue their
 * events first and then run a frame, because the scene gets queued events only when a frame takes
 * them. Clicks by name first find the object's screen point and then follow the same path as
 * clicks by position.
 */
#include "platform/core/headless_runner.hpp"

#include <chrono>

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
        // Layout runs first so that the rectangle reflects changes made since the last frame.
        scene_.layoutUi();
        out = r->screenRect().center();
        return true;
    }
    const Collider* c = o->getComponent<Collider>();
    const Camera* camera = scene_.mainCamera();
    if (c == nullptr || camera == nullptr) return false;
    const Vec3 p = camera->worldToScreenPoint(c->worldCenter(), scene_.screenSize());
    // z is the depth in front of the camera; a point behind it would still project to a screen
    // position, but a mirrored one.
    if (p.z <= 0.0f) return false;
    out = Vec2(p);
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

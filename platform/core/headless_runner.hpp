// Drives a scene without a window: fixed frames, touches and clicks by object name or screen
// point, typed text. Used by tests, and by the game's --headless mode.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/math.hpp"
#include "platform/core/scene.hpp"

namespace platform {

// Steps a scene in frames of fixed length and injects input the way the backend would.
class HeadlessRunner {
  public:
    // Drives `scene` with frames of `frameSeconds` on a screen of `screenSize` pixels.
    explicit HeadlessRunner(Scene& scene, double frameSeconds = 1.0 / 60.0,
                            Vec2 screenSize = {1280.0f, 720.0f});

    // The scene being driven.
    Scene& scene() { return scene_; }

    // Runs `frames` frames.
    void step(int frames = 1);
    // Runs frames until at least `seconds` of unscaled time have passed.
    void runFor(double seconds);
    // Runs frames until `done` returns true, at most `maxFrames`; returns whether it did.
    bool runUntil(const std::function<bool()>& done, int maxFrames);
    // Runs frames until `done` returns true, for at most `wallSeconds` of real time; returns
    // whether it did. For waiting on a real thread (the search), which keeps no pace with
    // simulated frames: a fast build steps thousands of them before the thread answers.
    bool runUntilWithin(const std::function<bool()>& done, double wallSeconds);

    // Presses and releases at the object's centre on screen (its rectangle's centre for a
    // user-interface object, its collider's centre seen by the main camera otherwise, or the
    // nearest point of it that shows when something covers that; see screenPointOf), then runs
    // one frame. The press is routed like any other, so a control on top gets it instead. Returns
    // false (and does nothing) when no active object of that name has a place on screen.
    bool click(std::string_view objectName);
    // Presses and releases at a screen point (pixels, top-left origin), then runs one frame.
    void clickAt(Vec2 screen);
    // Where the object's centre is on screen, as click() computes it; for a collider covered
    // there by something other than what stands on it, the point of its box's top nearest the
    // centre where a press reaches it or what stands on it, if any. False when it has no place.
    bool screenPointOf(std::string_view objectName, Vec2& out);

    // The pointer goes down at a screen point; a frame then runs.
    void pressAt(Vec2 screen);
    // The pointer (held) moves to a screen point; a frame then runs.
    void dragTo(Vec2 screen);
    // The pointer goes up at a screen point; a frame then runs.
    void releaseAt(Vec2 screen);

    // Types UTF-8 text into the focused input field, then runs one frame.
    void type(std::string_view utf8);
    // Presses and releases a key, then runs one frame.
    void pressKey(Key key);

  private:
    Scene& scene_;
    double frameSeconds_;
};

}  // namespace platform

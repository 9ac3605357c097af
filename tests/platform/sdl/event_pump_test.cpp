// SDL events become the engine layer's input: mouse and the first finger as the pointer, keys,
// and quitting; sound devices' events are left to the sound output.
#include "platform/sdl/input/event_pump.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/core/scene.hpp"
#include "platform/sdl/gl/gl_context.hpp"
#include "tests/support/golden_image.hpp"

namespace platform::sdl {
namespace {

void pushMouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

void pushKey(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

class EventPumpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        varnel::testing::useOffscreenDrivers();
        window_ = std::make_unique<GlWindow>(WindowOptions{"input", 640, 360, false, true, false});
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // Pumps the waiting events and runs one frame so that the scene applies them.
    bool frame() {
        const bool running = pump_.pump(*window_, scene_);
        scene_.step(1.0 / 60);
        return running;
    }
    std::unique_ptr<GlWindow> window_;
    Scene scene_;
    EventPump pump_;
};

TEST_F(EventPumpTest, MouseAndFirstFingerDriveThePointer) {
    pushMouse(SDL_MOUSEBUTTONDOWN, 100, 50);
    ASSERT_TRUE(frame());
    EXPECT_TRUE(scene_.input().pointerHeld());
    EXPECT_EQ(scene_.input().pointerPosition(), Vec2(100, 50));
    pushMouse(SDL_MOUSEBUTTONUP, 120, 60);
    pushMouse(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_TOUCH_MOUSEID);  // SDL's copy of a touch: skipped
    frame();
    EXPECT_FALSE(scene_.input().pointerHeld());
    EXPECT_EQ(scene_.input().pointerPosition(), Vec2(120, 60));

    pushFinger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    pushFinger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger does not move the pointer
    pushFinger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);
    frame();
    EXPECT_TRUE(scene_.input().pointerHeld());
    EXPECT_EQ(scene_.input().pointerPosition(), Vec2(320, 180));
    pushFinger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    frame();
    EXPECT_TRUE(scene_.input().pointerHeld());
    pushFinger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    frame();
    EXPECT_FALSE(scene_.input().pointerHeld());
    EXPECT_EQ(scene_.input().pointerPosition(), Vec2(160, 180));
}

TEST_F(EventPumpTest, KeysAndQuit) {
    pushKey(SDL_KEYDOWN, SDLK_LCTRL);
    pushKey(SDL_KEYDOWN, SDLK_c);
    frame();
    EXPECT_TRUE(scene_.input().keyHeld(Key::LeftControl));
    EXPECT_TRUE(scene_.input().keyPressed(Key::C));
    pushKey(SDL_KEYUP, SDLK_LCTRL);
    frame();
    EXPECT_FALSE(scene_.input().keyHeld(Key::LeftControl));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(frame());
}

TEST_F(EventPumpTest, F11AndAltEnterToggleFullScreenWithoutReachingTheGame) {
    auto fullscreen = [this] {
        return (SDL_GetWindowFlags(window_->handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    };
    ASSERT_FALSE(fullscreen());
    pushKey(SDL_KEYDOWN, SDLK_F11);
    frame();
    EXPECT_TRUE(fullscreen());
    pushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
    frame();
    EXPECT_FALSE(fullscreen());
    EXPECT_FALSE(scene_.input().keyPressed(Key::Enter));
    pushKey(SDL_KEYDOWN, SDLK_RETURN);
    frame();
    EXPECT_TRUE(scene_.input().keyPressed(Key::Enter));
    EXPECT_FALSE(fullscreen());
}

// SDL's audio threads announce devices at any moment; one announced while the window's events
// are taken is still there for the sound output.
TEST_F(EventPumpTest, LeavesSoundDevicesComingAndGoingToTheSoundOutput) {
    for (const Uint32 type : {SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED}) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }
    pushKey(SDL_KEYDOWN, SDLK_c);
    frame();
    EXPECT_TRUE(scene_.input().keyPressed(Key::C));
    SDL_Event left[2];
    EXPECT_EQ(SDL_PeepEvents(left, 2, SDL_GETEVENT, SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED),
              2);
}

}  // namespace
}  // namespace platform::sdl

// The program's window and its OpenGL context: 3.3 core where available, else OpenGL ES 3.0.
#pragma once

#include <string>
#include <string_view>

struct SDL_Window;

namespace platform::sdl {

struct Picture;

// Which flavour of OpenGL the context speaks; shaders are written for both.
enum class GlFlavour { Core33, Es30 };

// Options for opening the window.
struct WindowOptions {
    std::string title = "Varnel";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool hidden = false;    // no visible window (screenshots, tests); the context still renders
    bool preferEs = false;  // try OpenGL ES 3.0 first (checks the shaders on the phone's flavour)
};

// An SDL window with a current OpenGL context. Works under SDL_VIDEODRIVER=offscreen.
// Owns both; closing happens in the destructor. Not copyable.
class GlWindow {
  public:
    // Opens the window and makes its context current. Throws std::runtime_error with SDL's
    // message when neither a 3.3 core nor an ES 3.0 context can be had, or with a reason when
    // a window to be seen finds no display (SDL would otherwise draw it offscreen, unseen).
    explicit GlWindow(const WindowOptions& options);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // The context's flavour.
    GlFlavour flavour() const { return flavour_; }
    // The first line every shader starts with for this context ("#version ...").
    std::string_view shaderPreamble() const;
    // The size of the framebuffer in pixels (differs from the window size on high-DPI screens).
    void drawableSize(int& width, int& height) const;
    // The window size in screen coordinates, the unit of mouse positions.
    void windowSize(int& width, int& height) const;
    // The display's refresh rate in frames a second (60 when the display does not say).
    int refreshRate() const;
    // Shows the finished frame.
    void swap();
    // Whether what is drawn into the window stays there from one frame to the next, so that a
    // frame need draw only what changed: a single-buffered window (the offscreen driver's) keeps
    // it; after a swap of two buffers the content is undefined.
    bool keepsPicture() const { return keepsPicture_; }
    // Switches between a window and the whole screen.
    void toggleFullscreen();
    // Sets the window's icon from an RGBA picture (rows from the top); nothing when empty.
    void setIcon(const Picture& icon);
    // Whether the driver reports the context lost (a GPU reset): nothing drawn shows any more.
    // Always false where the driver cannot tell.
    bool contextLost() const;
    // Whether nobody can see what the window shows: it is hidden, or SDL draws offscreen.
    bool unseen() const { return unseen_; }
    // The SDL window, for the input and clipboard code of this backend.
    SDL_Window* handle() const { return window_; }
    // Whether the renderer runs on the processor (Mesa's llvmpipe and softpipe, SwiftShader and
    // the like): every pixel costs processor time there.
    bool softwareRenderer() const;
    // One line naming the GL version and renderer, for the log.
    std::string description() const;

  private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    GlFlavour flavour_ = GlFlavour::Core33;
    bool canTellReset_ = false;  // the context has glGetGraphicsResetStatus
    bool unseen_ = false;
    bool keepsPicture_ = false;
};

}  // namespace platform::sdl

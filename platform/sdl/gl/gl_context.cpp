#include "platform/sdl/gl/gl_context.hpp"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string_view>

#include "platform/sdl/gl/picture.hpp"

namespace platform::sdl {
namespace {

void requestContext(GlFlavour flavour) {
    const bool es = flavour == GlFlavour::Es30;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // A driver that can tell a GPU reset then says so (see contextLost); by default it never
    // does, and the game would go on drawing into a dead context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_LOSE_CONTEXT);
    // Multisampling happens in the renderer's own framebuffer, so the window needs none.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
}

// Whether SDL settled for a driver that shows nothing, which it does when it finds no display.
bool drawsUnseen(const char* driver) {
    return driver != nullptr &&
           (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
}

}  // namespace

GlWindow::GlWindow(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(std::string("video start-up failed: ") + SDL_GetError());
    }
    // A window meant to be seen needs a display; drawing unseen is for those who ask for it
    // (SDL_VIDEODRIVER=offscreen) and for hidden windows such as screenshots.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!options.hidden && (asked == nullptr || *asked == 0) &&
        drawsUnseen(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("no display to show it on");
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    unseen_ = options.hidden || drawsUnseen(SDL_GetCurrentVideoDriver());
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

    const GlFlavour order[2] = {options.preferEs ? GlFlavour::Es30 : GlFlavour::Core33,
                                options.preferEs ? GlFlavour::Core33 : GlFlavour::Es30};
    for (GlFlavour flavour : order) {
        requestContext(flavour);
        window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
        if (window_ == nullptr) continue;
        context_ = SDL_GL_CreateContext(window_);
        if (context_ != nullptr) {
            flavour_ = flavour;
            break;
        }
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (context_ == nullptr) {
        std::string message = std::string("no OpenGL 3.3 or ES 3.0 context: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error(message);
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Vertical sync where the driver offers it; the offscreen driver ignores it.
    SDL_GL_SetSwapInterval(1);
    // Only contexts with the robustness functions can tell of a reset; others carry on as before.
    canTellReset_ = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_KHR_robustness");
    // OpenGL ES cannot tell; its windows are taken as swapped.
    if (flavour_ == GlFlavour::Core33) {
        GLint doubleBuffered = 1;
        glGetIntegerv(GL_DOUBLEBUFFER, &doubleBuffered);
        keepsPicture_ = doubleBuffered == 0;
    }
}

GlWindow::~GlWindow() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string_view GlWindow::shaderPreamble() const {
    return flavour_ == GlFlavour::Es30 ? "#version 300 es\nprecision highp float;\n"
                                         "precision highp sampler2DShadow;\n"
                                       : "#version 330 core\n";
}

void GlWindow::drawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void GlWindow::windowSize(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

int GlWindow::refreshRate() const {
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

void GlWindow::swap() {
    SDL_GL_SwapWindow(window_);
}

void GlWindow::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void GlWindow::setIcon(const Picture& icon) {
    if (icon.pixels.empty()) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(icon.pixels.data()), icon.width, icon.height, 32, icon.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

bool GlWindow::contextLost() const {
    return canTellReset_ && glGetGraphicsResetStatus() != GL_NO_ERROR;
}

bool GlWindow::softwareRenderer() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string lower = name != nullptr ? name : "";
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::string_view kSoftware[] = {"llvmpipe", "softpipe", "swrast", "swiftshader",
                                              "software"};
    return std::any_of(std::begin(kSoftware), std::end(kSoftware),
                       [&](std::string_view s) { return lower.find(s) != std::string::npos; });
}

std::string GlWindow::description() const {
    auto text = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s != nullptr ? s : "?");
    };
    return text(GL_VERSION) + " on " + text(GL_RENDERER);
}

}  // namespace platform::sdl

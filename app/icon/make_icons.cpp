// Draws the program's icon from its own knight: a white knight on a dark rounded tile, saved as
// PNG files in the usual sizes (the desktop's icon theme and the window's icon use them).
//   SDL_VIDEODRIVER=offscreen varnel-make-icons dist/icons
#include <cmath>
#include <cstdio>
#include <string>

#include "app/models/piece_models.hpp"
#include "common/quote.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/light.hpp"
#include "platform/core/mesh_renderer.hpp"
#include "platform/core/scene.hpp"
#include "platform/sdl/gl/gl_context.hpp"
#include "platform/sdl/gl/picture.hpp"
#include "platform/sdl/gl/renderer.hpp"
#include "platform/sdl/text/font_set.hpp"

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};
// No size in kSizes may exceed this, or the whole-number factor in shrink would be 0.
constexpr int kDrawn = 1024;  // drawn large, then shrunk for smooth edges at every size

// Cuts the picture to a rounded square: alpha falls off over one pixel at the edge.
void roundCorners(platform::sdl::Picture& p) {
    const float size = static_cast<float>(p.width), radius = size * 0.18f;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Positive only within one radius of the left or right side, where it measures how far
            // the pixel's middle lies beyond the corner's centre.
            const float cx = std::fmax(radius - (x + 0.5f), (x + 0.5f) - (size - radius));
            const float cy = std::fmax(radius - (y + 0.5f), (y + 0.5f) - (size - radius));
            // Distance from the rounded edge, negative inside. At 1024 pixels the radius is
            // 184.32: the middle of the picture gives -184.32 and stays opaque, while the corner
            // pixel gives about 75.6 and turns clear.
            const float outside = std::hypot(std::fmax(cx, 0.0f), std::fmax(cy, 0.0f)) - radius;
            const float alpha = std::fmin(1.0f, std::fmax(0.0f, 0.5f - outside));
            p.pixels[4 * (y * p.width + x) + 3] = static_cast<std::uint8_t>(255 * alpha);
        }
}

// Box-filters `big` down to `size` pixels square, alpha-weighted.
platform::sdl::Picture shrink(const platform::sdl::Picture& big, int size) {
    platform::sdl::Picture small{size, size, std::vector<std::uint8_t>(4 * size * size)};
    const int f = big.width / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < f; ++dy)
                for (int dx = 0; dx < f; ++dx) {
                    const std::uint8_t* px =
                        &big.pixels[4 * ((y * f + dy) * big.width + x * f + dx)];
                    // Colours count by their alpha, so clear corner pixels do not tint the edge.
                    // With two opaque pixels of 200 and two clear ones of 40, the colour is 400 /
                    // 2 = 200 and the alpha 128.
                    const double a = px[3] / 255.0;
                    for (int c = 0; c < 3; ++c) sum[c] += px[c] * a;
                    sum[3] += a;
                }
            std::uint8_t* out = &small.pixels[4 * (y * size + x)];
            // A block that is wholly clear has no weight to divide by and becomes black with alpha
            // 0.
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<std::uint8_t>(sum[3] > 0 ? std::lround(sum[c] / sum[3]) : 0);
            out[3] = static_cast<std::uint8_t>(std::lround(255 * sum[3] / (f * f)));
        }
    return small;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: varnel-make-icons FOLDER\n");
        return 2;
    }
    // The window comes first, because the renderer is built on it and the picture is later read
    // from its framebuffer.
    platform::sdl::GlWindow window(
        platform::sdl::WindowOptions{"icon", kDrawn, kDrawn, false, true, false});
    platform::sdl::FontSet fonts;
    platform::sdl::Renderer renderer(window, fonts);
    platform::Scene scene;
    scene.setScreenSize({kDrawn, kDrawn});
    // This background becomes the icon's tile once roundCorners has cut it.
    scene.environment().background = {0.13f, 0.15f, 0.19f, 1.0f};
    scene.environment().ambient = {0.45f, 0.45f, 0.5f, 1.0f};

    auto& knight = scene.createObject("Knight");
    auto& mesh = knight.addComponent<platform::MeshRenderer>();
    mesh.mesh = varnel::app::pieceMesh("Knight");
    mesh.material = {{0.93f, 0.9f, 0.82f, 1.0f}, 0.6f, false};
    knight.transform().setEulerAngles({0.0f, 250.0f, 0.0f});
    // The height of the highest vertex above 0; the camera's place is worked out from it, so a
    // knight of another size is framed alike.
    float top = 0;
    for (const auto& v : mesh.mesh->vertices) top = std::fmax(top, v.position.y);

    // The camera frames the piece's height with a margin, looking slightly down at it.
    auto& camera = scene.createObject("Camera");
    auto& lens = camera.addComponent<platform::Camera>();
    lens.fieldOfView = 30.0f;
    // Half the view's height at this distance is 0.62 of the knight's. For a height of 2 that is
    // 1.24 / tan(15 degrees), about 4.63.
    const float distance = 0.62f * top / std::tan(glm::radians(lens.fieldOfView / 2));
    camera.transform().setPosition({0.0f, top * 0.55f, -distance});
    camera.transform().setEulerAngles({4.0f, 0.0f, 0.0f});
    auto& sun = scene.createObject("Light");
    sun.addComponent<platform::Light>().castShadows = false;
    sun.transform().setEulerAngles({40.0f, 30.0f, 0.0f});

    for (int frame = 0; frame < 2; ++frame) {
        scene.step(1.0 / 60);
        renderer.draw(scene, kDrawn, kDrawn, 0);
    }
    platform::sdl::Picture big = platform::sdl::readFramebuffer(kDrawn, kDrawn);
    // Rounding happens at full size, before shrinking, so that the box filter smooths the corners
    // too.
    roundCorners(big);
    // Each size is made from the large picture, not from the size before, so no blur adds up. The
    // first failed write ends the run, and files already written stay.
    for (int size : kSizes) {
        const std::string path = std::string(argv[1]) + "/varnel-" + std::to_string(size) + ".png";
        std::string error;
        if (!platform::sdl::writePng(shrink(big, size), path, error)) {
            std::fprintf(stderr, "varnel-make-icons: cannot write %s: %s\n",
                         varnel::common::quotedInput(path).c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}

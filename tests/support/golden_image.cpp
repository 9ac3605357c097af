/*
 * Compares a rendered picture with a stored one, allowing small differences, and sets up the
 * window and drivers for such tests. compareWithGolden() returns an empty string on a match and
 * otherwise the reason. With the update variable set to 1 it rewrites the stored picture instead
 * of comparing.
 */
#include "tests/support/golden_image.hpp"

#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>

namespace varnel::testing {

std::string compareWithGolden(const platform::sdl::Picture& picture,
                              const std::string& goldenPath) {
    const std::string actual = std::filesystem::path(goldenPath).stem().string() + ".actual.png";
    std::string error;
    // Written before any comparison, into the working directory, so the failure message can point
    // to it.
    platform::sdl::writePng(picture, actual, error);
    if (const char* update = std::getenv("VARNEL_UPDATE_GOLDEN");
        update != nullptr && std::string(update) == "1") {
        return platform::sdl::writePng(picture, goldenPath, error)
                   ? std::string()
                   : "cannot write " + goldenPath + ": " + error;
    }
    const platform::sdl::Picture golden = platform::sdl::readPng(goldenPath);
    if (golden.width == 0)
        return "no golden image at " + goldenPath + " (VARNEL_UPDATE_GOLDEN=1 makes it)";
    // Must come before the loop, which indexes both pictures by the golden's pixel count.
    if (golden.width != picture.width || golden.height != picture.height) {
        return "size " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
               " differs from the golden " + std::to_string(golden.width) + "x" +
               std::to_string(golden.height);
    }
    double total = 0;
    long far = 0;
    const std::size_t pixels = golden.pixels.size() / 4;
    for (std::size_t p = 0; p < pixels; ++p) {
        int worst = 0;
        // Red, green and blue only; the fourth byte, alpha, is not compared.
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(int(golden.pixels[4 * p + c]) - int(picture.pixels[4 * p + c]));
            total += d;
            worst = std::max(worst, d);
        }
        if (worst > 48) ++far;
    }
    const double mean = total / (3.0 * static_cast<double>(pixels));
    const double farShare = static_cast<double>(far) / static_cast<double>(pixels);
    // Both limits must hold. If 1% of the pixels are off by 100 in each channel, the mean is only
    // 1.0, but the share of 0.01 fails.
    if (mean <= 1.5 && farShare <= 0.005) return std::string();
    return "picture differs from " + goldenPath + ": mean difference " + std::to_string(mean) +
           ", " + std::to_string(100.0 * farShare) + "% of pixels far off (see " + actual + ")";
}

void fillWindow(float red, float green, float blue) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void useOffscreenDrivers() {
    // Takes effect only if called before SDL starts its video and audio; the 1 replaces values
    // already set.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace varnel::testing

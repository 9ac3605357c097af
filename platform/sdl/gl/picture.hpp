// An 8-bit RGBA picture in memory, top row first, and PNG files of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::sdl {

// Pixels of a picture, four bytes (red, green, blue, alpha) each, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Writes `image` as a PNG file, atomically: a full disk or a killed program never leaves a
// truncated picture, and only a regular file at `path` is replaced (a symlink, FIFO or device
// there is refused). On failure returns false with `error` saying why.
bool writePng(const Picture& image, const std::string& path, std::string& error);

// Reads a PNG file as RGBA; an empty image when the file is missing, unreadable, not a regular
// file or not a PNG, with `error` (when given) set to the reason.
Picture readPng(const std::string& path, std::string* error = nullptr);

// The current framebuffer's colour, read back after the frame has been drawn.
Picture readFramebuffer(int width, int height);

}  // namespace platform::sdl

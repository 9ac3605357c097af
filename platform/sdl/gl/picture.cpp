#include "platform/sdl/gl/picture.hpp"

#include <epoxy/gl.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>

#include "platform/core/atomic_file.hpp"

namespace platform::sdl {

bool writePng(const Picture& image, const std::string& path, std::string& error) {
    // Encoded in memory first: the library's own file writing does not check its writes.
    std::string png;
    // A lambda without captures converts to the plain function pointer the encoder takes, so the
    // string travels through the context pointer.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    if (stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.pixels.data(),
                               image.width * 4) == 0) {
        error = "the picture could not be encoded";
        return false;
    }
    return writeFileAtomically(path, png, error, 0666);
}

Picture readPng(const std::string& path, std::string* error) {
    // Read through our own file reading, which refuses a FIFO or device rather than blocking.
    std::string reason;
    const std::optional<std::string> bytes = readFile(path, reason);
    Picture image;
    int channels = 0;
    stbi_uc* data = nullptr;
    if (bytes) {
        data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                     static_cast<int>(bytes->size()), &image.width, &image.height,
                                     &channels, 4);
        if (data == nullptr) reason = "not a PNG picture";
    }
    if (data == nullptr) {
        if (error != nullptr) *error = reason;
        return Picture{};
    }
    image.pixels.assign(data, data + static_cast<std::size_t>(image.width) * image.height * 4);
    stbi_image_free(data);
    return image;
}

Picture readFramebuffer(int width, int height) {
    Picture image{width, height,
                  std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    // GL's rows start at the bottom; pictures start at the top.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> swap(row);
    // Swapping stops at the middle: of 5 rows, 0 changes with 4 and 1 with 3, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* top = image.pixels.data() + y * row;
        std::uint8_t* bottom = image.pixels.data() + (height - 1 - y) * row;
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
    // The window's alpha channel is not meaningful; pictures are opaque.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return image;
}

}  // namespace platform::sdl

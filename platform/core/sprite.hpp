// Pictures for images and textured meshes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A picture: RGBA pixels, rows top to bottom. Shared; never changed once made.
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

}  // namespace platform

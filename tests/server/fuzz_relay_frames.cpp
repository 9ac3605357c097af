// The relay's frame decoder on arbitrary bytes: it must never read out of bounds, and a frame it
// accepts must encode back to the very bytes it came from.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "wire/relay_frames.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        wire::Frame f;
        std::size_t used = 0;
        if (wire::decode(input, 1024, f, used) != wire::DecodeStatus::Ok) break;
        if (wire::encode(f) != input.substr(0, used)) std::abort();
        input.remove_prefix(used);
    }
    return 0;
}

// Named messages of the networking layer, carried in the payload of relay Data frames: one byte
// with the name's length, the name, then the message bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wire {

inline constexpr std::size_t MaxMessageNameSize = 255;

struct NamedMessage {
    std::string name;
    std::string body;
};

// The payload for `name` and `body`; names longer than MaxMessageNameSize are not encodable.
std::optional<std::string> encodeNamed(std::string_view name, std::string_view body);
// The message in a payload, or nothing when the payload is shorter than its name.
std::optional<NamedMessage> decodeNamed(std::string_view payload);

}  // namespace wire

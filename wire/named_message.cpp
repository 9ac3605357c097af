/*
 * Packs a name and a body into one string and splits it again; the body has no length of its own,
 * so it runs to the end of the payload.
 */
#include "wire/named_message.hpp"

namespace wire {

std::optional<std::string> encodeNamed(std::string_view name, std::string_view body) {
    if (name.size() > MaxMessageNameSize) return std::nullopt;
    std::string out;
    out.reserve(1 + name.size() + body.size());
    out.push_back(static_cast<char>(name.size()));
    out += name;
    out += body;
    return out;
}

std::optional<NamedMessage> decodeNamed(std::string_view payload) {
    if (payload.empty()) return std::nullopt;
    // Read through unsigned char, or a length of 200 would turn negative where char is signed.
    const std::size_t length = static_cast<unsigned char>(payload[0]);
    if (payload.size() < 1 + length) return std::nullopt;
    return NamedMessage{std::string(payload.substr(1, length)),
                        std::string(payload.substr(1 + length))};
}

}  // namespace wire

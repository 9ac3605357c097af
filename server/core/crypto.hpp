// The few cryptographic pieces the service needs, all from OpenSSL.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace services {

// `count` bytes from OpenSSL's random generator (throws when it has none to give).
std::string randomBytes(std::size_t count);
std::string hmacSha256(std::string_view key, std::string_view message);
// Compares without leaking where two secrets first differ.
bool constantTimeEqual(std::string_view a, std::string_view b);

std::string toHex(std::string_view bytes);
// The bytes of a lower-case hex text, or empty when it is not one.
std::string fromHex(std::string_view hex);

}  // namespace services

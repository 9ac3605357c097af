// The service's signing secret (tokens and relay keys).
#pragma once

#include <string>

namespace services {

inline constexpr std::size_t SecretSize = 32;

// Reads the secret from `path`, or creates the file with fresh random bytes and mode 0600 when
// it does not exist. Throws when the file cannot be read or made, or holds too few bytes.
std::string loadOrCreateSecret(const std::string& path);

}  // namespace services

// Random identifiers and codes.
#pragma once

#include <string>

namespace services {

// A new lobby code or join code: 6 characters of varnel::common::kCodeAlphabet, uniformly chosen.
std::string randomCode();
// A new identifier: 16 random bytes as 32 hex digits.
std::string randomId();

}  // namespace services

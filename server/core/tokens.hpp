// Access tokens: "<player id>.<expiry in Unix seconds>.<HMAC-SHA256 of the first two, in hex>".
// Nothing is stored per token; any instance with the same secret checks any token.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "server/core/clock.hpp"

namespace services {

struct IssuedToken {
    std::string token;
    std::int64_t expiresAt = 0;  // Unix seconds
};

class Tokens {
  public:
    Tokens(std::string secret, const Clock& clock, std::chrono::seconds lifetime)
        : secret_(std::move(secret)), clock_(clock), lifetime_(lifetime) {}

    IssuedToken issue(const std::string& playerId) const;
    // The player of a valid, unexpired token; throws the 401 ServiceError otherwise.
    std::string verify(const std::string& token) const;

    std::chrono::seconds lifetime() const { return lifetime_; }

  private:
    std::string sign(const std::string& payload) const;
    std::string secret_;
    const Clock& clock_;
    std::chrono::seconds lifetime_;
};

}  // namespace services

// A failure that the HTTP front turns into a status code and a JSON error message.
#pragma once

#include <stdexcept>
#include <string>

#include "wire/service_errors.hpp"

namespace services {

class ServiceError : public std::runtime_error {
  public:
    // `code` is one of wire::errors; by default the one of `status`.
    ServiceError(int status, const std::string& message, const char* code = nullptr)
        : std::runtime_error(message),
          status_(status),
          code_(code != nullptr ? code : wire::errors::forStatus(status)) {}
    int status() const { return status_; }
    const char* code() const { return code_; }

  private:
    int status_;
    const char* code_;
};

// The one text of every refused token, so that clients can tell it from other failures.
inline constexpr const char* UnauthorizedText =
    "unauthorized: authentication token missing, invalid or expired";

[[noreturn]] inline void fail(int status, const std::string& message) {
    throw ServiceError(status, message);
}
[[noreturn]] inline void fail(int status, const char* code, const std::string& message) {
    throw ServiceError(status, message, code);
}

}  // namespace services

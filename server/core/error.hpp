// A failure that the HTTP front turns into a status code and a JSON error message.
#pragma once

#include <stdexcept>
#include <string>

namespace services {

class ServiceError : public std::runtime_error {
  public:
    ServiceError(int status, const std::string& message)
        : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

  private:
    int status_;
};

// The one text of every refused token, so that clients can tell it from other failures.
inline constexpr const char* UnauthorizedText =
    "unauthorized: authentication token missing, invalid or expired";

[[noreturn]] inline void fail(int status, const std::string& message) {
    throw ServiceError(status, message);
}

}  // namespace services

// How a call to varnel-services failed, as a value: what kind of failure, the HTTP status (0
// when no answer came), the service's error code, and a message for the log. Callers decide by
// the kind; the message is for people.
//
// The messages say what the online session's failure rules look for:
//   Unreachable, TimedOut  -> contain "destination host" and where it was
//   Unauthorized           -> contain "unauthorized" and "authentication"
//   a failed sign-in       -> begins "authentication failed: " (see prefixed)
#pragma once

#include <stdexcept>
#include <string>

namespace platform::services {

enum class FailureKind {
    Unreachable,   // no connection to the service
    TimedOut,      // connected, no answer in time
    Unauthorized,  // 401: the token is missing, refused or expired
    Forbidden,     // 403: the caller's role does not allow it
    NotFound,      // 404: no such lobby, code, allocation or endpoint
    Conflict,      // 409: the lobby is full or locked
    RateLimited,   // 429
    BadRequest,    // 400, 413: the request breaks a rule
    Unavailable,   // 5xx: the service is up but cannot serve now
    Protocol,      // an answer this version cannot read
    Insecure,      // TLS: the certificate did not verify, or no secure connection could be made
};

class ServiceFailure : public std::runtime_error {
  public:
    ServiceFailure(FailureKind kind, int status, std::string code, const std::string& message);

    // No connection to `where` (HOST:PORT).
    static ServiceFailure unreachable(const std::string& where);
    // No answer from `where` in time.
    static ServiceFailure timedOut(const std::string& where);
    // The service refused with `status`, its error `code` (may be empty) and `text` (may be
    // empty: a text is made from the status).
    static ServiceFailure refused(int status, std::string code, std::string text);
    // An answer that cannot be read.
    static ServiceFailure protocol(const std::string& what);
    // No secure connection to `where` (HOST:PORT), for the reason `why`; nothing was sent.
    static ServiceFailure insecure(const std::string& where, const std::string& why);

    // The same failure with `prefix` before its message.
    ServiceFailure prefixed(const std::string& prefix) const;

    FailureKind kind() const { return kind_; }
    int status() const { return status_; }
    const std::string& code() const { return code_; }

  private:
    FailureKind kind_;
    int status_;
    std::string code_;
};

// The kind an HTTP status stands for.
FailureKind kindOfStatus(int status);

// Whether `kind` means the service could not be reached at all.
inline bool isNoConnection(FailureKind kind) {
    return kind == FailureKind::Unreachable || kind == FailureKind::TimedOut;
}

}  // namespace platform::services

/*
 * Builds the failures that the services code hands to its callers, pairing a kind to decide by
 * with a message for people. Makers for cases without an HTTP answer to quote fill in status 0 and
 * an empty code, while refused() lets kindOfStatus() choose the kind. A failure has no setters, so
 * prefixed() returns a new object and leaves the old one as it was.
 */
#include "platform/services/service_failure.hpp"

namespace platform::services {

ServiceFailure::ServiceFailure(FailureKind kind, int status, std::string code,
                               const std::string& message)
    : std::runtime_error(message), kind_(kind), status_(status), code_(std::move(code)) {}

ServiceFailure ServiceFailure::unreachable(const std::string& where) {
    return {FailureKind::Unreachable, 0, "", "cannot connect to destination host " + where};
}

ServiceFailure ServiceFailure::timedOut(const std::string& where) {
    return {FailureKind::TimedOut, 0, "",
            "the services did not answer in time (destination host " + where + ")"};
}

ServiceFailure ServiceFailure::refused(int status, std::string code, std::string text) {
    const FailureKind kind = kindOfStatus(status);
    // Filled in before the 401 wording below, so that an empty 401 reads "unauthorized:
    // authentication refused: the services answered HTTP 401".
    if (text.empty()) text = "the services answered HTTP " + std::to_string(status);
    // Whatever the service's wording, a refused token reads as one.
    if (kind == FailureKind::Unauthorized && (text.find("unauthorized") == std::string::npos ||
                                              text.find("authentication") == std::string::npos))
        text = "unauthorized: authentication refused: " + text;
    return {kind, status, std::move(code), text};
}

ServiceFailure ServiceFailure::protocol(const std::string& what) {
    return {FailureKind::Protocol, 0, "", what};
}

ServiceFailure ServiceFailure::insecure(const std::string& where, const std::string& why) {
    return {FailureKind::Insecure, 0, "", "no secure connection to " + where + ": " + why};
}

ServiceFailure ServiceFailure::prefixed(const std::string& prefix) const {
    // Kind, status and code carry over, so callers that decide by the kind see no difference.
    return {kind_, status_, code_, prefix + what()};
}

FailureKind kindOfStatus(int status) {
    switch (status) {
        case 401:
            return FailureKind::Unauthorized;
        case 403:
            return FailureKind::Forbidden;
        case 404:
            return FailureKind::NotFound;
        case 409:
            return FailureKind::Conflict;
        case 429:
            return FailureKind::RateLimited;
        default:
            // The higher bound has to be tested first, since 503 also passes the second test: 503
            // gives Unavailable, 413 gives BadRequest, 302 gives Protocol.
            if (status >= 500) return FailureKind::Unavailable;
            if (status >= 400) return FailureKind::BadRequest;
            return FailureKind::Protocol;  // not an error status at all
    }
}

}  // namespace platform::services

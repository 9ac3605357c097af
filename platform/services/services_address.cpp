/*
 * Reads a services address by peeling off the scheme and one final slash, then splitting host from
 * port at the last colon; it also words why a certificate was turned down. Parsing works on views
 * into the caller's string, and only the host is copied into the result.
 */
#include "platform/services/services_address.hpp"

#include <openssl/x509.h>

#include <algorithm>
#include <string_view>

namespace platform::services {

std::optional<ServicesAddress> parseServicesAddress(const std::string& address) {
    ServicesAddress out;
    std::string_view rest = address;
    if (rest.starts_with("https://")) {
        out.secure = true;
        rest.remove_prefix(8);
    } else if (rest.starts_with("http://")) {
        rest.remove_prefix(7);
    } else {
        return std::nullopt;
    }
    if (rest.ends_with('/')) rest.remove_suffix(1);
    const auto colon = rest.rfind(':');
    const std::string_view host = rest.substr(0, colon);
    // Without a colon the host is all that remains. With several, as in "a:b:80", the host part
    // "a:b" still holds one and is refused, and so is a bracketed IPv6 address.
    if (host.empty() || host.find_first_of("/?#@ :") != std::string_view::npos) return std::nullopt;
    out.host = host;
    out.port = out.secure ? 443 : 80;
    if (colon == std::string_view::npos) return out;
    const std::string_view port = rest.substr(colon + 1);
    // At most five digits reach std::stoi, so it cannot overflow; 65536 gets through here and
    // falls to the range check.
    if (port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    out.port = std::stoi(std::string(port));
    if (out.port < 1 || out.port > 65535) return std::nullopt;
    return out;
}

std::string certificateProblem(long verifyResult, const std::string& host) {
    if (verifyResult != X509_V_OK)
        return std::string("the certificate did not verify (") +
               X509_verify_cert_error_string(verifyResult) + ")";
    return "the certificate is not for " + host;
}

}  // namespace platform::services

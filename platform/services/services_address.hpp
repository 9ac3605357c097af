// Where the services are and whom a secure connection to them trusts.
#pragma once

#include <optional>
#include <string>

namespace platform::services {

// A services address http://HOST[:PORT] or https://HOST[:PORT], read.
struct ServicesAddress {
    bool secure = false;  // https: TLS, with the certificate verified for `host`
    std::string host;
    int port = 0;  // 80 or 443 when the address names none

    // HOST:PORT, as messages name it.
    std::string hostPort() const { return host + ":" + std::to_string(port); }
};

// The address read, or nothing when it is not one of the forms above (an optional final slash
// is allowed; a path, a query or user information are not).
std::optional<ServicesAddress> parseServicesAddress(const std::string& address);

// Whom TLS connections to the services and their relay trust: the certificate authorities in
// `caFile` (PEM), or the system's store when it is empty.
struct TlsTrust {
    std::string caFile;
};

// Why a certificate presented for `host` was not accepted, from OpenSSL's verification result
// (X509_V_OK when the chain verified but the certificate is for another name).
std::string certificateProblem(long verifyResult, const std::string& host);

}  // namespace platform::services

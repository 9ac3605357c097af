// TLS for the service's ports: the server side's context, from a certificate chain and its key.
#pragma once

#include <memory>
#include <string>

// clang-format off
#include "server/net/asio.hpp"
#include <boost/asio/ssl.hpp>
// clang-format on

namespace services {

// Throws std::runtime_error naming the file and the reason when one cannot be used.
std::unique_ptr<net::ssl::context> serverTlsContext(const std::string& certificateFile,
                                                    const std::string& keyFile);

}  // namespace services

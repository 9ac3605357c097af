// TLS on bytes in memory, server side: ciphertext read from the network goes in and comes out as
// plaintext, plaintext to send comes out as ciphertext to write. It is tied to no socket and no
// event loop, so a connection can move to another event loop with its TLS session whole.
#pragma once

#include <string>
#include <string_view>

// clang-format off
#include "server/net/asio.hpp"
#include <boost/asio/ssl.hpp>
// clang-format on

namespace services {

class TlsFilter {
  public:
    // A session that waits for a client's handshake (the context outlives it).
    explicit TlsFilter(net::ssl::context& context);
    ~TlsFilter();
    TlsFilter(const TlsFilter&) = delete;
    TlsFilter& operator=(const TlsFilter&) = delete;

    // Takes bytes read from the network and appends the plaintext they complete to `plain`.
    // False when the peer broke the TLS protocol or ended the session.
    bool receive(std::string_view cipher, std::string& plain);
    // Encrypts `plain` (once the handshake is done); its records join the output.
    void send(std::string_view plain);
    // The ciphertext waiting to be written (handshake messages, records); empties it.
    std::string takeOutput();
    // Whether the handshake is done.
    bool established() const;

  private:
    SSL* ssl_;
    BIO* output_;  // owned by `ssl_`, as is its input
};

}  // namespace services

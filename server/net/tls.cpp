/*
 * Builds the TLS context for servers from a certificate chain and a key, both in PEM. Files are
 * read into memory first, then the certificate is loaded before the key so that the two can be
 * compared. A failure throws with the file's name and OpenSSL's reason.
 */
#include "server/net/tls.hpp"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <stdexcept>

#include "server/core/files.hpp"

namespace services {
namespace {
constexpr std::size_t MaxPemFile = 1024 * 1024;

// Takes the oldest error in this thread's OpenSSL queue and clears the rest, so that a later
// failure does not report a stale one.
std::string openSslReason() {
    const unsigned long e = ERR_get_error();
    ERR_clear_error();
    if (e == 0) return "not a PEM file OpenSSL can use";
    char text[256];
    ERR_error_string_n(e, text, sizeof text);
    return text;
}
}  // namespace

std::unique_ptr<net::ssl::context> serverTlsContext(const std::string& certificateFile,
                                                    const std::string& keyFile) {
    // Read first as any other file, so that a FIFO or a directory is refused the same way.
    const std::string chain = readRegularFile(certificateFile, MaxPemFile, "the TLS certificate");
    const std::string key = readRegularFile(keyFile, MaxPemFile, "the TLS key");
    auto ctx = std::make_unique<net::ssl::context>(net::ssl::context::tls_server);
    // With these versions off, TLS 1.2 is the oldest a client can use.
    ctx->set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                     net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 |
                     net::ssl::context::no_tlsv1_1 | net::ssl::context::single_dh_use);
    // Idle connections (most relay peers, between moves) give their buffers back.
    SSL_CTX_set_mode(ctx->native_handle(), SSL_MODE_RELEASE_BUFFERS);
    boost::system::error_code ec;
    ctx->use_certificate_chain(net::buffer(chain), ec);
    if (ec)
        throw std::runtime_error("cannot use the TLS certificate " + certificateFile + ": " +
                                 openSslReason());
    ctx->use_private_key(net::buffer(key), net::ssl::context::pem, ec);
    // A key can be readable and still belong to another certificate; checking here fails at
    // start-up rather than at handshakes.
    if (ec || SSL_CTX_check_private_key(ctx->native_handle()) != 1)
        throw std::runtime_error("cannot use the TLS key " + keyFile + ": " + openSslReason() +
                                 " (or it does not belong to the certificate)");
    return ctx;
}

}  // namespace services

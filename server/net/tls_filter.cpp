#include "server/net/tls_filter.hpp"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <stdexcept>

namespace services {

TlsFilter::TlsFilter(net::ssl::context& context)
    : ssl_(SSL_new(context.native_handle())), output_(BIO_new(BIO_s_mem())) {
    BIO* input = BIO_new(BIO_s_mem());
    if (ssl_ == nullptr || output_ == nullptr || input == nullptr) {
        BIO_free(input);
        BIO_free(output_);
        SSL_free(ssl_);
        throw std::runtime_error("out of memory for a TLS session");
    }
    // An empty input asks for more rather than meaning the end of the stream.
    BIO_set_mem_eof_return(input, -1);
    SSL_set_bio(ssl_, input, output_);
    SSL_set_accept_state(ssl_);
}

TlsFilter::~TlsFilter() {
    SSL_free(ssl_);
}

bool TlsFilter::receive(std::string_view cipher, std::string& plain) {
    // The thread's error queue must be empty for SSL_get_error to mean this session.
    ERR_clear_error();
    if (!cipher.empty() &&
        BIO_write(SSL_get_rbio(ssl_), cipher.data(), static_cast<int>(cipher.size())) <= 0)
        return false;
    char chunk[4096];
    for (;;) {
        const int n = SSL_read(ssl_, chunk, sizeof chunk);
        if (n > 0) {
            plain.append(chunk, static_cast<std::size_t>(n));
            continue;
        }
        const int error = SSL_get_error(ssl_, n);
        ERR_clear_error();
        return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE;
    }
}

void TlsFilter::send(std::string_view plain) {
    ERR_clear_error();
    // A memory output takes everything at once.
    if (!plain.empty()) SSL_write(ssl_, plain.data(), static_cast<int>(plain.size()));
    ERR_clear_error();
}

std::string TlsFilter::takeOutput() {
    std::string out(BIO_ctrl_pending(output_), '\0');
    if (!out.empty()) BIO_read(output_, out.data(), static_cast<int>(out.size()));
    return out;
}

bool TlsFilter::established() const {
    return SSL_is_init_finished(ssl_) == 1;
}

}  // namespace services

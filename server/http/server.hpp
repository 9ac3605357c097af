// The HTTP front's server: HTTP/1.1 (over TLS when given a context) with keep-alive on the shared
// event loop, every wait bounded by an absolute deadline, header and body sizes capped (chunked
// bodies too), connections capped per address and in total. Requests are read on the event loop and
// answered on the worker pool, where the routes may wait for the store.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "server/core/error.hpp"
#include "server/http/router.hpp"
#include "server/http/server_options.hpp"
#include "server/net/accept_loop.hpp"
#include "server/net/tls.hpp"

namespace services {

class HttpServer {
  public:
    // The answer for a refusal the server makes itself (too large, malformed, too many).
    using Refusal = std::function<Response(const ServiceError& refused)>;

    HttpServer(net::io_context& io, const net::ip::tcp::endpoint& endpoint,
               HttpServerOptions options, const Router& router, net::thread_pool& workers,
               Refusal refusal, net::ssl::context* tls);
    ~HttpServer();

    unsigned short port() const { return accepting_.port(); }
    // Stops accepting and closes the connections waiting for a request; the requests under way
    // are answered, then their connections close (event loop).
    void drain();
    // Requests read and not yet answered (any thread).
    int busy() const { return busy_.load(); }
    // Open connections (any thread).
    int connections() const { return open_.load(); }
    // Closes every connection (event loop).
    void close();

    class Session;

  private:
    template <class Stream>
    class Connection;

    void admit(net::ip::tcp::socket socket);
    void refuseAtOnce(net::ip::tcp::socket& socket, const ServiceError& refused);

    net::io_context& io_;
    net::ssl::context* tls_;  // null: plain HTTP
    HttpServerOptions options_;
    const Router& router_;
    net::thread_pool& workers_;
    Refusal refusal_;
    AcceptLoop accepting_;
    AddressCounts addresses_;
    std::unordered_set<Session*> sessions_;
    std::atomic<int> busy_{0};
    std::atomic<int> open_{0};
    bool draining_ = false;
};

// "16 KiB" for whole kibibytes, else "1000 bytes".
std::string sizeText(std::size_t bytes);

}  // namespace services

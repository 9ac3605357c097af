// A listening socket that accepts for as long as it is open. When an accept fails (out of
// descriptors, most often) it waits and tries again, longer each time it fails in a row, so that
// the connections waiting in the queue are taken as soon as descriptors are free again.
//
// Everything runs on the io_context's thread.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <unordered_map>

#include "server/net/asio.hpp"

namespace services {

class AcceptLoop {
  public:
    using OnAccepted = std::function<void(net::ip::tcp::socket)>;

    // Binds and listens; throws std::runtime_error naming the address and the reason.
    AcceptLoop(net::io_context& io, const net::ip::tcp::endpoint& endpoint, OnAccepted onAccepted);

    unsigned short port() const { return port_; }
    void start();
    void stop();

  private:
    void accept();

    net::ip::tcp::acceptor acceptor_;
    net::steady_timer retry_;
    OnAccepted onAccepted_;
    std::chrono::milliseconds backOff_{0};
    unsigned short port_ = 0;
    bool stopped_ = false;
};

// Open connections by address, for the per-address caps (io_context thread only).
class AddressCounts {
  public:
    // Counts one more for `address` unless it already has `cap`.
    bool enter(const std::string& address, int cap);
    void leave(const std::string& address);
    int total() const { return total_; }

  private:
    std::unordered_map<std::string, int> counts_;
    int total_ = 0;
};

// The remote address of `socket` as text, empty when it is already gone.
std::string remoteAddress(const net::ip::tcp::socket& socket);

// The endpoint for HOST and PORT (an IPv6 host without brackets); throws std::runtime_error
// naming the address when HOST is not a numeric address.
net::ip::tcp::endpoint endpointOf(const std::string& host, int port);

}  // namespace services

/*
 * Opens a listening socket and keeps one accept pending on it, handing each new socket to the
 * callback before asking for the next. A failed accept is retried from a timer instead, so at any
 * time either the accept or the timer is pending. The address counts beside it let an owner cap
 * connections, provided each successful enter() is paired with one leave().
 */
#include "server/net/accept_loop.hpp"

#include <algorithm>
#include <stdexcept>

namespace services {
namespace {
constexpr auto FirstBackOff = std::chrono::milliseconds(10);
constexpr auto LastBackOff = std::chrono::milliseconds(1000);

net::ip::tcp::acceptor listen(net::io_context& io, const net::ip::tcp::endpoint& endpoint) {
    net::ip::tcp::acceptor acceptor(io);
    boost::system::error_code ec;
    acceptor.open(endpoint.protocol(), ec);
    // Lets a restarted service bind while connections of the previous run are still in TIME_WAIT.
    if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        const std::string host = endpoint.address().is_v6()
                                     ? "[" + endpoint.address().to_string() + "]"
                                     : endpoint.address().to_string();
        throw std::runtime_error("cannot listen on " + host + ":" +
                                 std::to_string(endpoint.port()) + ": " + ec.message());
    }
    return acceptor;
}
}  // namespace

// The port is read back from the bound socket, so asking for port 0 reports the one the system
// chose.
AcceptLoop::AcceptLoop(net::io_context& io, const net::ip::tcp::endpoint& endpoint,
                       OnAccepted onAccepted)
    : acceptor_(listen(io, endpoint)),
      retry_(io),
      onAccepted_(std::move(onAccepted)),
      port_(acceptor_.local_endpoint().port()) {}

void AcceptLoop::start() {
    accept();
}

void AcceptLoop::stop() {
    // Closing cannot recall a handler that is already queued with success, so the handlers check
    // this flag as well.
    stopped_ = true;
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    retry_.cancel();
}

void AcceptLoop::accept() {
    acceptor_.async_accept([this](boost::system::error_code ec, net::ip::tcp::socket socket) {
        if (stopped_ || ec == net::error::operation_aborted) return;
        if (ec) {
            // The wait doubles from 0 through the clamp: 10, 20, 40 and so on to 640, then 1000
            // ms, where it stays until an accept succeeds.
            backOff_ = std::clamp(backOff_ * 2, FirstBackOff, LastBackOff);
            retry_.expires_after(backOff_);
            retry_.async_wait([this](boost::system::error_code waited) {
                if (!waited && !stopped_) accept();
            });
            return;
        }
        backOff_ = std::chrono::milliseconds(0);
        onAccepted_(std::move(socket));
        accept();
    });
}

bool AddressCounts::enter(const std::string& address, int cap) {
    int& n = counts_[address];
    if (n >= cap) {
        // The lookup above inserted a zero entry for a new address; with a cap of 0 it must go
        // again.
        if (n == 0) counts_.erase(address);
        return false;
    }
    ++n;
    ++total_;
    return true;
}

void AddressCounts::leave(const std::string& address) {
    const auto it = counts_.find(address);
    // An unknown address changes nothing, which keeps `total_` equal to the sum of the counts.
    if (it == counts_.end()) return;
    --total_;
    if (--it->second <= 0) counts_.erase(it);
}

net::ip::tcp::endpoint endpointOf(const std::string& host, int port) {
    boost::system::error_code ec;
    const auto address = net::ip::make_address(host, ec);
    if (ec)
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) +
                                 ": the host must be a numeric IPv4 or IPv6 address");
    // The port must already lie in 0 to 65535, as the cast would turn 65536 into 0.
    return {address, static_cast<unsigned short>(port)};
}

std::string remoteAddress(const net::ip::tcp::socket& socket) {
    boost::system::error_code ec;
    const auto remote = socket.remote_endpoint(ec);
    return ec ? std::string() : remote.address().to_string();
}

}  // namespace services

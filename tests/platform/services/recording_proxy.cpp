/*
 * Accepts TCP connections, copies bytes both ways between a client and one target, and keeps up to
 * 8 bytes of each client's first read. accept() makes a Pipe for a connection, reads the target at
 * that moment, connects to it and starts two pump() loops, one per direction, which run until an
 * error closes both sockets. The handlers all run on the one thread that the constructor starts,
 * so mutex_ guards just target_ and openings_, which callers on other threads touch too.
 * forwardTo() therefore has to be called before a client connects.
 */
#include "tests/platform/services/recording_proxy.hpp"

#include <algorithm>
#include <array>

namespace platform::services::testing {

using asio::ip::tcp;

// Pending handlers hold this through a shared_ptr, so the sockets and buffers outlive the
// operations that use them.
struct RecordingProxy::Pipe {
    explicit Pipe(tcp::socket from) : client(std::move(from)), server(client.get_executor()) {}
    tcp::socket client, server;
    std::array<char, 16 * 1024> up{}, down{};
    bool opened = false;  // the client's first bytes are recorded
    // Both loops may call this. Closing also cancels the other loop's pending operation, which
    // then ends with an error; the error_code overloads keep a second close from throwing.
    void close() {
        std::error_code ignored;
        client.close(ignored);
        server.close(ignored);
    }
};

RecordingProxy::RecordingProxy(const std::string& host)
    : acceptor_(io_, {asio::ip::make_address(host), 0}), port_(acceptor_.local_endpoint().port()) {
    // Queued before the thread starts, since run() returns at once when it finds no work.
    accept();
    thread_ = std::thread([this] { io_.run(); });
}

RecordingProxy::~RecordingProxy() {
    io_.stop();
    thread_.join();
}

void RecordingProxy::forwardTo(const std::string& host, int port) {
    std::lock_guard lock(mutex_);
    target_ = {asio::ip::make_address(host), static_cast<unsigned short>(port)};
}

std::vector<std::string> RecordingProxy::openings() const {
    std::lock_guard lock(mutex_);
    return openings_;
}

bool RecordingProxy::onlyTls() const {
    const auto all = openings();
    // all_of() holds for an empty list, so without the first check a proxy that nobody used would
    // pass as TLS.
    return !all.empty() && std::all_of(all.begin(), all.end(),
                                       [](const std::string& o) { return o.front() == '\x16'; });
}

void RecordingProxy::accept() {
    acceptor_.async_accept([this](std::error_code ec, tcp::socket socket) {
        if (ec) return;
        auto pipe = std::make_shared<Pipe>(std::move(socket));
        tcp::endpoint target;
        {
            std::lock_guard lock(mutex_);
            target = target_;
        }
        pipe->server.async_connect(target, [this, pipe](std::error_code e) {
            if (e) return pipe->close();
            pump(pipe, true);
            pump(pipe, false);
        });
        accept();
    });
}

void RecordingProxy::pump(std::shared_ptr<Pipe> pipe, bool fromClient) {
    tcp::socket& from = fromClient ? pipe->client : pipe->server;
    tcp::socket& to = fromClient ? pipe->server : pipe->client;
    auto& buffer = fromClient ? pipe->up : pipe->down;
    from.async_read_some(asio::buffer(buffer), [this, pipe, fromClient, &to, &buffer](
                                                   std::error_code ec, std::size_t n) {
        if (ec) return pipe->close();
        if (fromClient && !pipe->opened) {
            pipe->opened = true;
            std::lock_guard lock(mutex_);
            openings_.emplace_back(buffer.data(), std::min<std::size_t>(n, 8));
        }
        // The next read waits for this write to finish, because both use the same buffer.
        asio::async_write(to, asio::buffer(buffer.data(), n),
                          [this, pipe, fromClient](std::error_code e, std::size_t) {
                              if (e) return pipe->close();
                              pump(pipe, fromClient);
                          });
    });
}

}  // namespace platform::services::testing

// A TCP pass-through on loopback that remembers how each connection opened: through it a test
// sees whether a client spoke TLS (a handshake record begins with byte 0x16) or plain text.
#pragma once

#include <asio.hpp>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::services::testing {

class RecordingProxy {
  public:
    // Listens on `host` at a free port; connections are passed on once forwardTo() was called.
    explicit RecordingProxy(const std::string& host);
    ~RecordingProxy();
    RecordingProxy(const RecordingProxy&) = delete;
    RecordingProxy& operator=(const RecordingProxy&) = delete;

    int port() const { return port_; }
    void forwardTo(const std::string& host, int port);
    // The first bytes (at most 8) that each connection sent, in the order they came.
    std::vector<std::string> openings() const;
    // Whether some connection came and every one opened with a TLS handshake.
    bool onlyTls() const;

  private:
    struct Pipe;
    void accept();
    void pump(std::shared_ptr<Pipe> pipe, bool fromClient);

    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    int port_;
    mutable std::mutex mutex_;
    asio::ip::tcp::endpoint target_;
    std::vector<std::string> openings_;
    std::thread thread_;
};

}  // namespace platform::services::testing

// A hand-driven relay peer for tests: blocking socket, explicit frames, nothing automatic (no
// acks, no pings), so that a test decides exactly what the relay sees.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "server/net/asio.hpp"
#include "wire/relay_frames.hpp"

namespace services::testing {

// What a peer needs from an allocation (the bytes, not hex).
struct Place {
    std::string connectionData;
    std::string key;
    int port = 0;
};

class RelayPeer {
  public:
    // Connects and says hello; `welcome` holds the relay's answer (Welcome or Refused).
    RelayPeer(const Place& place, std::uint64_t lastReceived = 0);

    wire::Frame welcome;
    bool accepted() const { return welcome.type == wire::FrameType::Welcome; }

    void send(const wire::Frame& frame);
    // Sends a Data frame with the next sequence number of this peer.
    void sendData(std::uint32_t to, const std::string& payload);
    // The next frame other than Ping and Ack, or nothing when none comes within `timeout` or the
    // relay closed the connection.
    std::optional<wire::Frame> next(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // The next frame as next() finds it; throws, failing the test, when none comes.
    wire::Frame take();
    // Drops the socket without a word, as a lost network would.
    void cut();

    // Answers each ping of the relay with one of its own, so that reading keeps it alive.
    bool answerPings = false;
    std::uint64_t sent = 0;          // sequence number of the last Data sent
    std::uint64_t acknowledged = 0;  // the relay's last Ack
    std::uint64_t lastReceived = 0;  // highest sequenced frame received

  private:
    std::optional<wire::Frame> read(std::chrono::steady_clock::time_point deadline);
    net::io_context io_;
    net::ip::tcp::socket socket_;
    std::string buffer_;
};

}  // namespace services::testing

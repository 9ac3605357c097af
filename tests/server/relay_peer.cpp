#include "tests/server/relay_peer.hpp"

#include <poll.h>

namespace services::testing {

using wire::Frame;
using wire::FrameType;

RelayPeer::RelayPeer(const Place& place, std::uint64_t lastReceivedBefore) : socket_(io_) {
    socket_.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(place.port)});
    lastReceived = lastReceivedBefore;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    const auto challenge = read(deadline);
    if (!challenge || challenge->type != FrameType::Challenge) return;
    send({FrameType::Hello, lastReceivedBefore, 0, false,
          place.connectionData + wire::relayProof(place.key, challenge->bytes)});
    if (auto w = read(deadline)) welcome = *w;
}

void RelayPeer::send(const Frame& frame) {
    asio::write(socket_, asio::buffer(wire::encode(frame)));
}

void RelayPeer::sendData(std::uint32_t to, const std::string& payload) {
    send({FrameType::Data, ++sent, to, false, payload});
}

std::optional<Frame> RelayPeer::read(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        Frame f;
        std::size_t used = 0;
        if (wire::decode(buffer_, 1 << 24, f, used) == wire::DecodeStatus::Ok) {
            buffer_.erase(0, used);
            return f;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{socket_.native_handle(), POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char chunk[16384];
        std::error_code ec;
        const std::size_t n = socket_.read_some(asio::buffer(chunk), ec);
        if (ec) return std::nullopt;
        buffer_.append(chunk, n);
    }
}

std::optional<Frame> RelayPeer::next(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto f = read(deadline);
        if (!f) return f;
        if (f->type == FrameType::Ping) {
            if (answerPings) send({FrameType::Ping, 0, 0, false, {}});
            continue;
        }
        if (f->type == FrameType::Ack) {
            acknowledged = f->seq;
            continue;
        }
        if (wire::isSequenced(f->type)) lastReceived = f->seq;
        return f;
    }
}

void RelayPeer::cut() {
    std::error_code ignored;
    socket_.close(ignored);
}

}  // namespace services::testing

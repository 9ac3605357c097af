/*
 * Plays one end of a relay connection by hand, for tests that choose each frame themselves. The
 * constructor connects, answers the relay's challenge with a proof made from the place's key and
 * keeps the reply. After that, send() writes whole encoded frames, and read() decodes them out of
 * buffer_, which outlives single calls; next() filters what read() finds, and take() turns a
 * missing frame into an exception. No thread or event loop runs, so nothing is read or answered
 * between calls.
 */
#include "tests/server/relay_peer.hpp"

#include <poll.h>

#include <stdexcept>
#include <system_error>

namespace services::testing {

using wire::Frame;
using wire::FrameType;

RelayPeer::RelayPeer(const Place& place, std::uint64_t lastReceivedBefore) : socket_(io_) {
    socket_.connect({net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(place.port)});
    socket_.non_blocking(true);  // every wait is a poll() with a deadline
    lastReceived = lastReceivedBefore;
    // One deadline covers both the challenge and the reply to the hello.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    const auto challenge = read(deadline);
    if (!challenge || challenge->type != FrameType::Challenge) return;
    send({FrameType::Hello, lastReceivedBefore, 0, false,
          place.connectionData + wire::relayProof(place.key, challenge->bytes)});
    if (auto w = read(deadline)) welcome = *w;
}

// Bounded like read(): a relay that stops reading fails the test instead of blocking it.
void RelayPeer::send(const Frame& frame) {
    const std::string bytes = wire::encode(frame);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (std::size_t done = 0; done < bytes.size();) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{socket_.native_handle(), POLLOUT, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            throw std::runtime_error("the relay stopped reading");
        boost::system::error_code ec;
        // The socket may take only part of the frame, or nothing on would_block; `done` keeps the
        // place for the next round.
        done += socket_.write_some(net::buffer(bytes.data() + done, bytes.size() - done), ec);
        if (ec && ec != net::error::would_block) throw boost::system::system_error(ec);
    }
}

void RelayPeer::sendData(std::uint32_t to, const std::string& payload) {
    // Counts up first, so a new peer's first Data is 1. After a resume, a test sets `sent` to the
    // last number the relay has.
    send({FrameType::Data, ++sent, to, false, payload});
}

std::optional<Frame> RelayPeer::read(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        Frame f;
        std::size_t used = 0;
        // Tried before the socket, as one read can bring several frames.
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
        boost::system::error_code ec;
        const std::size_t n = socket_.read_some(net::buffer(chunk), ec);
        if (ec == net::error::would_block) continue;
        // A closed connection ends here too, and looks like a timeout to the caller.
        if (ec) return std::nullopt;
        buffer_.append(chunk, n);
    }
}

std::optional<Frame> RelayPeer::next(std::chrono::milliseconds timeout) {
    // Fixed once, so that skipped pings and acks cannot stretch the wait.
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
        // A test hands this number to a new peer to resume after cut().
        if (wire::isSequenced(f->type)) lastReceived = f->seq;
        return f;
    }
}

Frame RelayPeer::take() {
    auto f = next();
    if (!f) throw std::runtime_error("no frame from the relay within the wait");
    return *f;
}

void RelayPeer::cut() {
    boost::system::error_code ignored;
    socket_.close(ignored);
}

}  // namespace services::testing

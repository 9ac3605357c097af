// The relay link against a stand-in relay on loopback that says only what the test needs.
#include "platform/services/relay_link.hpp"

#include <gtest/gtest.h>

#include <asio.hpp>

#include "wire/relay_frames.hpp"

namespace platform::services {
namespace {

using asio::ip::tcp;
using wire::Frame;
using wire::FrameType;

// Reads frames off `socket` until `stop` holds for one or the other end hangs up.
std::vector<Frame> readFrames(tcp::socket& socket, std::string& input,
                              const std::function<bool(const Frame&)>& stop) {
    std::vector<Frame> frames;
    for (;;) {
        Frame f;
        std::size_t used = 0;
        const auto status = wire::decode(input, wire::DefaultMaxPayload + 64, f, used);
        if (status == wire::DecodeStatus::Ok) {
            input.erase(0, used);
            frames.push_back(f);
            if (stop(f)) return frames;
            continue;
        }
        EXPECT_EQ(status, wire::DecodeStatus::NeedMore);
        if (status != wire::DecodeStatus::NeedMore) return frames;
        std::array<char, 4096> chunk{};
        std::error_code ec;
        const std::size_t n = socket.read_some(asio::buffer(chunk), ec);
        if (ec) return frames;
        input.append(chunk.data(), n);
    }
}

// The relay counts a peer in from its hello and tells the host; a link that left before the
// welcome used to hang up without a word there, so the host heard of it only after the grace.
TEST(RelayLinkTest, LeavingDuringTheHandshakeSendsWhatIsQueuedThenTheGoodbye) {
    asio::io_context io;
    tcp::acceptor relay(io, {asio::ip::make_address("127.0.0.1"), 0});
    RelayLink link({"a",
                    std::string(32, 'k'),
                    std::string(32, 'c'),
                    {},
                    "127.0.0.1",
                    relay.local_endpoint().port()},
                   {}, {});
    tcp::socket socket = relay.accept();
    asio::write(socket, asio::buffer(wire::encode({FrameType::Challenge, 0, 0, false,
                                                   std::string(wire::NonceSize, 'n')})));
    std::string input;
    const auto hello =
        readFrames(socket, input, [](const Frame& f) { return f.type == FrameType::Hello; });
    ASSERT_FALSE(hello.empty());
    ASSERT_EQ(hello.back().type, FrameType::Hello);

    // Never welcomed: the link gives up waiting after a second at most and closes its end.
    link.send(0, "last words");
    link.close();
    const auto rest =
        readFrames(socket, input, [](const Frame& f) { return f.type == FrameType::Close; });
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[0].type, FrameType::Data);
    EXPECT_EQ(rest[0].seq, 1u);
    EXPECT_EQ(rest[0].bytes, "last words");
    EXPECT_EQ(rest[1].type, FrameType::Close);
    asio::write(socket, asio::buffer(wire::encode({FrameType::Refused, 0, 0, false, "closed"})));
}

}  // namespace
}  // namespace platform::services

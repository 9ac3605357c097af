// What strangers' sockets can do to the HTTP front: idle and trickling connections, oversized
// and chunked bodies, too many connections; and how the service stops with connections open.
#include <thread>

#include "server/core/crypto.hpp"
#include "server/core/memory_store.hpp"
#include "server/net/asio.hpp"
#include "tests/server/relay_peer.hpp"
#include "tests/server/service_fixture.hpp"

namespace services::testing {
namespace {

using namespace std::chrono_literals;
using tcp = net::ip::tcp;

// A raw HTTP connection from `from`, driven byte by byte.
class RawHttp {
  public:
    RawHttp(int port, const std::string& from = "127.0.0.1") : socket_(io_) {
        socket_.open(tcp::v4());
        socket_.bind({net::ip::make_address(from), 0});
        socket_.connect({net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
    }
    void send(const std::string& bytes) {
        // The server may answer and close while a large request is still being written; that write
        // error is not a test failure, as the answer can still be read.
        boost::system::error_code ignored;
        net::write(socket_, net::buffer(bytes), ignored);
    }
    // What the server sent until it closed the connection or `within` passed; `closed` says
    // which.
    std::string receive(std::chrono::milliseconds within, bool* closed = nullptr) {
        // With a blocking read a silent server would hold the test past `within`; non-blocking,
        // the loop gets would_block and looks at the time again.
        socket_.non_blocking(true);
        std::string got;
        const auto end = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < end) {
            char chunk[4096];
            boost::system::error_code ec;
            const std::size_t n = socket_.read_some(net::buffer(chunk), ec);
            if (ec == net::error::would_block) {
                std::this_thread::sleep_for(10ms);
                continue;
            }
            // An orderly end of stream and a reset both count as closed, and what came before is
            // still returned.
            if (ec) {
                if (closed) *closed = true;
                return got;
            }
            got.append(chunk, n);
        }
        if (closed) *closed = false;
        return got;
    }
    // Whether the server closes the connection while one more byte of `request` is sent every
    // 100 ms.
    bool closedWhileTrickling(const std::string& request, std::chrono::milliseconds atMost) {
        socket_.non_blocking(true);
        const auto end = std::chrono::steady_clock::now() + atMost;
        // The index wraps, so a short request is repeated until the time is up. The wait inside
        // receive() sets the pace as well as noticing a close; whatever the server answered is
        // dropped.
        for (std::size_t i = 0; std::chrono::steady_clock::now() < end; ++i) {
            boost::system::error_code ec;
            net::write(socket_, net::buffer(&request[i % request.size()], 1), ec);
            bool closed = false;
            receive(100ms, &closed);
            if (ec || closed) return true;
        }
        return false;
    }

  private:
    // Declared before the socket, which is built on it and must be destroyed first.
    net::io_context io_;
    tcp::socket socket_;
};

class HttpGuardTest : public ServiceFixture {
  protected:
    // Asks the current service each time, since a test that restarts it may get another port.
    int port() const { return service->httpPort(); }
};

// The 32 idle connections send nothing, and the 8 others announce two body bytes that do not come.
// The vectors keep all 40 open while the health calls run.
TEST_P(HttpGuardTest, IdleAndTricklingConnectionsDoNotHoldTheApiForOthers) {
    std::vector<std::unique_ptr<RawHttp>> idle;
    for (int i = 0; i < 32; ++i) idle.push_back(std::make_unique<RawHttp>(port()));
    std::vector<std::unique_ptr<RawHttp>> trickling;
    for (int i = 0; i < 8; ++i) {
        trickling.push_back(std::make_unique<RawHttp>(port()));
        trickling.back()->send("POST /v1/auth/anonymous HTTP/1.1\r\nContent-Length: 2\r\n\r\n");
    }
    for (int i = 0; i < 5; ++i) EXPECT_EQ(call("GET", "/v1/health").status, 200);
}

TEST_P(HttpGuardTest, ARequestThatTricklesIsCutAtItsDeadline) {
    // The running service is dropped before its settings change, and start() then brings one up
    // with the new ones.
    service.reset();
    config.idleTimeout = 1s;
    config.httpServer.bodyTimeout = 1s;
    start();
    // One connection does not finish its header: the repeated text has no blank line. The other
    // declares 1000 body bytes and at ten a second sends at most 50 in 5 s. Bytes come 0.1 s
    // apart, so a 1 s timer restarted by each byte would not fire; the deadline has to cover the
    // whole part.
    RawHttp header(port()), body(port());
    EXPECT_TRUE(header.closedWhileTrickling("POST /v1/auth/anonymous HTTP/1.1\r\nX-A: b", 5s));
    body.send("POST /v1/auth/anonymous HTTP/1.1\r\nContent-Length: 1000\r\n\r\n");
    EXPECT_TRUE(body.closedWhileTrickling(" ", 5s));
}

TEST_P(HttpGuardTest, BodiesOverTheLimitAreRefusedChunkedOrNot) {
    const std::string chunk = std::string(4096, ' ');
    std::string chunked = "POST /v1/auth/anonymous HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Hexadecimal 1000 is 4096, so eight chunks carry 32 KiB with no length announced; the server
    // has to add them up as they arrive. The next case sends no body at all, so its 413 must come
    // from the declared length.
    for (int i = 0; i < 8; ++i) chunked += "1000\r\n" + chunk + "\r\n";
    chunked += "0\r\n\r\n";
    const struct {
        std::string request;
        const char* answer;
    } cases[] = {
        {chunked, "413"},
        {"POST /v1/auth/anonymous HTTP/1.1\r\nContent-Length: 1000000\r\n\r\n", "413"},
        {"POST /v1/auth/anonymous HTTP/1.1\r\nX: " + std::string(9000, 'x') + "\r\n\r\n", "431"},
        {"POST /v1/auth/anonymous HTTP/1.1\r\n\r\n", "400"},
        {"BREW /pot HTTP/9.9\r\n\r\n", "400"},
    };
    for (const auto& c : cases) {
        RawHttp raw(port());
        raw.send(c.request);
        const std::string answer = raw.receive(3s);
        // Twelve characters are "HTTP/1.1 " (nine) and the three digits of the status.
        EXPECT_EQ(answer.substr(0, 12), std::string("HTTP/1.1 ") + c.answer)
            << c.request.substr(0, 60);
    }
}

TEST_P(HttpGuardTest, ConnectionsAreCappedPerAddressAndInTotal) {
    service.reset();
    config.httpServer.maxPerAddress = 2;
    config.httpServer.maxConnections = 3;
    start();
    const std::string health = "GET /v1/health HTTP/1.1\r\n\r\n";
    auto status = [&health](RawHttp& raw) {
        raw.send(health);
        return raw.receive(500ms).substr(9, 3);
    };
    RawHttp a(port()), b(port()), c(port()), d(port(), "127.0.0.2");
    EXPECT_EQ(status(a), "200");
    EXPECT_EQ(status(b), "200");
    EXPECT_EQ(status(c), "429");
    EXPECT_EQ(status(d), "200");
    RawHttp e(port(), "127.0.0.3");
    EXPECT_EQ(status(e), "503");
}

TEST_P(HttpGuardTest, AStopLetsRelayPeersKnowAndClosesIdleConnections) {
    const Player p = signIn();
    const json a = call("POST", "/v1/allocations", p, {{"maxConnections", 1}}).body;
    RelayPeer host({fromHex(a["connectionData"].get<std::string>()),
                    fromHex(a["key"].get<std::string>()), a["relayPort"]});
    ASSERT_TRUE(host.accepted());
    RawHttp idle(port());
    service->stop();
    const auto refused = host.next();
    // Stops the test here if no frame came, as the next lines read from it.
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->type, wire::FrameType::Refused);
    EXPECT_EQ(refused->bytes, "the service is shutting down");
    bool closed = false;
    idle.receive(2s, &closed);
    EXPECT_TRUE(closed);
}

TEST(ServiceStartTest, AnAddressItCannotListenOnIsRefusedWithTheReason) {
    ManualClock clock;
    MemoryStore store(clock);
    ServiceConfig config;
    // Port 0 on loopback can be bound, which leaves the HTTP address as the one that fails.
    config.relayListen = {"127.0.0.1", 0};
    config.listen = {"192.0.2.1", 0};  // documentation range: never this machine's
    try {
        Service service(config, store, clock);
        ADD_FAILURE() << "listening on 192.0.2.1";
    } catch (const std::runtime_error& e) {
        // The expected reason is taken from the system's own text for EADDRNOTAVAIL, so the test
        // does not depend on its wording.
        EXPECT_EQ(std::string(e.what()),
                  "cannot listen on 192.0.2.1:0: " +
                      boost::system::error_code(EADDRNOTAVAIL, boost::system::system_category())
                          .message());
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, HttpGuardTest, ::testing::Values(StoreKind::Memory), storeName);

}  // namespace
}  // namespace services::testing

// Both ports over TLS with a certificate of a throwaway authority: a client that trusts the
// authority gets its answers and its Challenge, and an allocation says that the relay wants TLS.
#include "server/net/tls.hpp"

#include <filesystem>

#include "server/core/crypto.hpp"
#include "tests/server/service_fixture.hpp"
#include "tests/server/test_certificates.hpp"

namespace services::testing {
namespace {

namespace ssl = boost::asio::ssl;
using tcp = boost::asio::ip::tcp;

class TlsTest : public ServiceFixture {
  protected:
    // startLater keeps the base SetUp from starting a service before the certificate paths are in
    // the configuration. The service is then built here, over the store that the fixture holds.
    void SetUp() override {
        startLater = true;
        ServiceFixture::SetUp();
        certificates = makeTestCertificates();
        config.tlsCertificate = certificates.certFile;
        config.tlsKey = certificates.keyFile;
        // Several loops, so that the two peers of a room can arrive on different ones.
        config.relay.loops = 4;
        service = std::make_unique<Service>(config, *store, clock);
    }
    // The fixture is taken down before the certificate files it was configured with are deleted.
    void TearDown() override {
        ServiceFixture::TearDown();
        std::filesystem::remove_all(certificates.folder);
    }
    std::unique_ptr<httplib::SSLClient> client() {
        // Connects by name, since "localhost" is one of the names the server certificate holds
        // for; verification would fail for a name it does not list.
        auto c = std::make_unique<httplib::SSLClient>("localhost", service->httpPort());
        c->set_ca_cert_path(certificates.caFile);
        c->enable_server_certificate_verification(true);
        c->set_connection_timeout(5);
        c->set_read_timeout(5);
        return c;
    }
    TestCertificates certificates;
};

TEST_P(TlsTest, BothPortsSpeakTlsWithTheConfiguredCertificate) {
    const auto https = client();
    const auto signedIn = https->Post("/v1/auth/anonymous", "{}", "application/json");
    ASSERT_TRUE(signedIn) << httplib::to_string(signedIn.error());
    ASSERT_EQ(signedIn->status, 200);
    const std::string token = json::parse(signedIn->body)["token"];
    const auto allocation = https->Post("/v1/allocations", {{"Authorization", "Bearer " + token}},
                                        R"({"maxConnections":1})", "application/json");
    ASSERT_TRUE(allocation);
    const json a = json::parse(allocation->body);
    EXPECT_EQ(a["relayTls"], true);

    boost::asio::io_context io;
    // The relay port is not HTTP, so this part speaks TLS directly through Asio. These calls take
    // no error code and therefore throw on failure, a rejected certificate included.
    ssl::context trust(ssl::context::tls_client);
    trust.load_verify_file(certificates.caFile);
    ssl::stream<tcp::socket> relay(io, trust);
    relay.set_verify_mode(ssl::verify_peer);
    relay.set_verify_callback(ssl::host_name_verification("localhost"));
    relay.next_layer().connect(
        {boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(a["relayPort"])});
    relay.handshake(ssl::stream_base::client);
    char header[wire::HeaderSize];
    // The relay speaks first: nothing has been sent after the handshake. Reading into the fixed
    // array waits for exactly one header, whose first byte is the frame type.
    boost::asio::read(relay, boost::asio::buffer(header));
    EXPECT_EQ(header[0], static_cast<char>(wire::FrameType::Challenge));
}

// A relay peer over TLS that trusts the test authority: blocking, frame by frame.
class TlsPeer {
  public:
    // Goes through the whole admission: TLS handshake, Challenge, then a Hello holding the
    // connection data followed by a proof computed from the key and the challenge's bytes. The key
    // itself is not sent. Whatever frame comes next is kept in welcome, even if it is a refusal,
    // so a test has to check its type before going on.
    TlsPeer(const json& allocation, const std::string& caFile)
        : trust_(ssl::context::tls_client), stream_(io_, trust_) {
        trust_.load_verify_file(caFile);
        stream_.set_verify_mode(ssl::verify_peer);
        stream_.set_verify_callback(ssl::host_name_verification("localhost"));
        stream_.next_layer().connect({boost::asio::ip::make_address("127.0.0.1"),
                                      static_cast<unsigned short>(allocation["relayPort"])});
        stream_.handshake(ssl::stream_base::client);
        const wire::Frame challenge = read();
        const auto bytes = [&](const char* field) {
            return fromHex(allocation[field].get<std::string>());
        };
        send({wire::FrameType::Hello, 0, 0, false,
              bytes("connectionData") + wire::relayProof(bytes("key"), challenge.bytes)});
        welcome = read();
    }
    void send(const wire::Frame& f) {
        boost::asio::write(stream_, boost::asio::buffer(wire::encode(f)));
    }
    // The next frame other than Ping and Ack.
    wire::Frame read() {
        // TLS reads do not follow frame borders, so bytes gather in input_ until a whole frame
        // decodes, and only the `used` bytes are removed. If one read brings PeerConnected and a
        // Data frame together, the first call returns PeerConnected and the next finds Data
        // already buffered. A closed connection makes read_some throw, which ends the wait.
        for (;;) {
            wire::Frame f;
            std::size_t used = 0;
            while (wire::decode(input_, 1 << 20, f, used) != wire::DecodeStatus::Ok) {
                char chunk[4096];
                input_.append(chunk, stream_.read_some(boost::asio::buffer(chunk)));
            }
            input_.erase(0, used);
            if (f.type != wire::FrameType::Ping && f.type != wire::FrameType::Ack) return f;
        }
    }
    wire::Frame welcome;

  private:
    // The stream is built from io_ and trust_, so both must stay declared before it.
    boost::asio::io_context io_;
    ssl::context trust_;
    ssl::stream<tcp::socket> stream_;
    std::string input_;
};

TEST_P(TlsTest, TheRelayCarriesAGameOverTlsWhicheverLoopsItsPeersArriveOn) {
    const auto https = client();
    // Uses EXPECT because an ASSERT returns without a value, which a lambda returning json cannot
    // do. With no response the caller gets an empty object.
    auto post = [&](const std::string& path, const std::string& token, const std::string& body) {
        const auto r =
            https->Post(path, {{"Authorization", "Bearer " + token}}, body, "application/json");
        EXPECT_TRUE(r && r->status == 200) << path;
        return r ? json::parse(r->body) : json::object();
    };
    auto signedIn = [&] {
        return post("/v1/auth/anonymous", "", "{}")["token"].get<std::string>();
    };
    // Several rooms, so that peers of one room arrive on different loops and move to the room's.
    for (int i = 0; i < 4; ++i) {
        const std::string hostToken = signedIn();
        const json hosted = post("/v1/allocations", hostToken, R"({"maxConnections":1})");
        const auto code =
            https->Get("/v1/allocations/" + hosted["allocationId"].get<std::string>() + "/joincode",
                       {{"Authorization", "Bearer " + hostToken}});
        ASSERT_TRUE(code && code->status == 200);
        // The join code reply is already an object with joinCode in it, so its body is passed on
        // unchanged as the join request.
        const json joined = post("/v1/allocations/join", signedIn(), code->body);
        // The host is constructed first and is therefore admitted before the guest connects, so it
        // is the one told of a new peer.
        TlsPeer host(hosted, certificates.caFile), guest(joined, certificates.caFile);
        ASSERT_EQ(host.welcome.type, wire::FrameType::Welcome) << host.welcome.bytes;
        ASSERT_EQ(guest.welcome.type, wire::FrameType::Welcome) << guest.welcome.bytes;
        EXPECT_EQ(host.read().type, wire::FrameType::PeerConnected);
        // The third value is the peer addressed: 1 for the guest, 0 for the host.
        host.send({wire::FrameType::Data, 1, 1, false, "e2e4"});
        guest.send({wire::FrameType::Data, 1, 0, false, "e7e5"});
        EXPECT_EQ(guest.read().bytes, "e2e4");
        EXPECT_EQ(host.read().bytes, "e7e5");
    }
}

TEST_P(TlsTest, PlainHttpOnTheTlsPortGetsNoAnswer) {
    httplib::Client plain("127.0.0.1", service->httpPort());
    plain.set_read_timeout(5);
    const auto r = plain.Get("/v1/health");
    // A dropped connection, a timeout or an error status all pass; only a normal 200 would show
    // that plain HTTP is served.
    EXPECT_TRUE(!r || r->status != 200);
}

INSTANTIATE_TEST_SUITE_P(Stores, TlsTest, ::testing::Values(StoreKind::Memory), storeName);

}  // namespace
}  // namespace services::testing

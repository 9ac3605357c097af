// Both ports over TLS with a certificate of a throwaway authority: a client that trusts the
// authority gets its answers and its Challenge, and an allocation says that the relay wants TLS.
#include "server/net/tls.hpp"

#include <filesystem>

#include "tests/server/service_fixture.hpp"
#include "tests/server/test_certificates.hpp"

namespace services::testing {
namespace {

namespace ssl = boost::asio::ssl;
using tcp = boost::asio::ip::tcp;

class TlsTest : public ServiceFixture {
  protected:
    void SetUp() override {
        startLater = true;
        ServiceFixture::SetUp();
        certificates = makeTestCertificates();
        config.tlsCertificate = certificates.certFile;
        config.tlsKey = certificates.keyFile;
        service = std::make_unique<Service>(config, *store, clock);
    }
    void TearDown() override {
        ServiceFixture::TearDown();
        std::filesystem::remove_all(certificates.folder);
    }
    std::unique_ptr<httplib::SSLClient> client() {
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
    ssl::context trust(ssl::context::tls_client);
    trust.load_verify_file(certificates.caFile);
    ssl::stream<tcp::socket> relay(io, trust);
    relay.set_verify_mode(ssl::verify_peer);
    relay.set_verify_callback(ssl::host_name_verification("localhost"));
    relay.next_layer().connect(
        {boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(a["relayPort"])});
    relay.handshake(ssl::stream_base::client);
    char header[wire::HeaderSize];
    boost::asio::read(relay, boost::asio::buffer(header));
    EXPECT_EQ(header[0], static_cast<char>(wire::FrameType::Challenge));
}

TEST_P(TlsTest, PlainHttpOnTheTlsPortGetsNoAnswer) {
    httplib::Client plain("127.0.0.1", service->httpPort());
    plain.set_read_timeout(5);
    const auto r = plain.Get("/v1/health");
    EXPECT_TRUE(!r || r->status != 200);
}

INSTANTIATE_TEST_SUITE_P(Stores, TlsTest, ::testing::Values(StoreKind::Memory), storeName);

}  // namespace
}  // namespace services::testing

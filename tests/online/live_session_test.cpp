// The session control end to end over the platform's services client and networking layer,
// against a varnel-services program that the test starts on free loopback ports. Two devices,
// each with its own scene and client, are stepped together until what the test waits for has
// happened, bounded in wall-clock time.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <thread>

#include "online/service_adapters.hpp"
#include "platform/services/local_service.hpp"
#include "tests/online/session_fixture.hpp"
#include "tests/server/test_certificates.hpp"

namespace varnel::online::testing {
namespace {

namespace ps = platform::services;

struct LiveDevice {
    explicit LiveDevice(const std::string& address, ps::TlsTrust trust = {})
        : client(scene.workQueue(), address, {1, 3}, std::move(trust)),
          services(client),
          manager(scene.workQueue(), transport, {}, &log),
          network(manager, transport) {
        session = &scene.createObject("NetworkManager").addComponent<RecordingSession>();
        session->services = &services;
        session->network = &network;
        session->RecordMessages();
        scene.step(0.01);
        session->Setup();
    }
    ~LiveDevice() {
        scene.destroy(session->object());
        scene.step(0.01);
    }
    Event lastEvent() const {
        return session->events.empty() ? static_cast<Event>(-1) : session->events.back();
    }
    bool saw(Event e) const {
        return std::find(session->events.begin(), session->events.end(), e) !=
               session->events.end();
    }

    platform::Log log{nullptr};
    platform::Scene scene{&log};
    ps::ServicesClient client;
    ClientServices services;
    ps::RelayTransport transport;
    ps::NetworkManager manager;
    RelayNetwork network;
    RecordingSession* session = nullptr;
};

// Steps the devices until `done` holds; false after `limit` of real time.
bool RunUntil(std::initializer_list<LiveDevice*> devices, const std::function<bool()>& done,
              std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the first step, so one that already holds returns true
    // without advancing a scene.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        for (LiveDevice* d : devices)
            if (d != nullptr) d->scene.step(0.01);
        // Each round advances the scenes by 10 ms and sleeps for at least 1 ms, so scene time can
        // run up to ten times faster than real time. The limit counts real time, which is what the
        // service process needs to answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The loopback address of a port that was free a moment ago: nothing answers there.
std::string FreeAddress() {
    ps::LocalService::Started outcome;
    std::string message;
    auto gone = ps::LocalService::start(VARNEL_SERVICES_BINARY, "127.0.0.1", 0,
                                        std::chrono::seconds(10), outcome, message);
    // ASSERT cannot be used in a function that returns a value, so a failed start gives an empty
    // address and the caller asserts on it. The service is stopped on return, after its address
    // has been copied.
    EXPECT_NE(gone, nullptr) << message;
    return gone != nullptr ? gone->address() : "";
}

class LiveSession : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ps::LocalService::Started outcome;
        std::string message;
        service_ = ps::LocalService::start(VARNEL_SERVICES_BINARY, "127.0.0.1", 0,
                                           std::chrono::seconds(10), outcome, message)
                       .release();
        ASSERT_NE(service_, nullptr) << message;
    }
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
    }

    bool runUntil(const std::function<bool()>& done) { return RunUntil({a.get(), b.get()}, done); }
    void connect(bool isPrivate) {
        a->session->StartProcess(isPrivate, "", false);
        ASSERT_TRUE(runUntil([&] { return a->saw(Event::Waiting); })) << a->log.lines().size();
        const std::string code = isPrivate ? a->session->joinCodes.at(0) : "";
        b->session->StartProcess(isPrivate, code, false);
        ASSERT_TRUE(runUntil(bothConnected()));
        // The host's greeting (see RecordingSession) is not part of what the tests send.
        ASSERT_TRUE(runUntil([&] { return !b->session->received.empty(); }));
        b->session->received.clear();
    }
    // The host hears of its guest and the guest of the relay's welcome in either order.
    std::function<bool()> bothConnected() {
        return [this] { return a->saw(Event::ServerConnected) && b->saw(Event::ClientConnected); };
    }

    static ps::LocalService* service_;
    std::unique_ptr<LiveDevice> a = std::make_unique<LiveDevice>(service_->address());
    std::unique_ptr<LiveDevice> b = std::make_unique<LiveDevice>(service_->address());
};
ps::LocalService* LiveSession::service_ = nullptr;

using Received = std::vector<std::pair<std::string, std::string>>;

TEST_F(LiveSession, AnOpenMatchIsFoundBySearchAndMessagesTravelBothWays) {
    connect(false);
    EXPECT_TRUE(a->network.IsServer());
    EXPECT_FALSE(b->network.IsServer());
    ASSERT_TRUE(a->session->SendNetworkMessage("1", "Lena"));
    ASSERT_TRUE(runUntil([&] { return !b->session->received.empty(); }));
    ASSERT_TRUE(b->session->SendNetworkMessage("2", "Zoë"));
    ASSERT_TRUE(b->session->SendNetworkMessage("4", "3"));
    // The two messages may arrive in different frames, so the wait is for both before their order
    // is compared.
    ASSERT_TRUE(runUntil([&] { return a->session->received.size() == 2; }));
    EXPECT_EQ(b->session->received, (Received{{"1", "Lena"}}));
    EXPECT_EQ(a->session->received, (Received{{"2", "Zoë"}, {"4", "3"}}));
}

TEST_F(LiveSession, APrivateMatchIsJoinedByItsCodeAndAWrongCodeIsRefused) {
    a->session->StartProcess(true, "", false);
    ASSERT_TRUE(runUntil([&] { return !a->session->joinCodes.empty(); }));
    const std::string code = a->session->joinCodes[0];
    EXPECT_EQ(code.size(), 6u);
    // The wrong code has the right length and cannot equal the real one: if the service happened
    // to give out ABCDEF, ABCDEG is used.
    b->session->StartProcess(true, code == "ABCDEF" ? "ABCDEG" : "ABCDEF", false);
    ASSERT_TRUE(runUntil([&] { return b->saw(Event::WrongCode); }));
    // The same session tries again after the refusal, so a wrong code must not leave it unable to
    // join.
    b->session->StartProcess(true, code, false);
    ASSERT_TRUE(runUntil(bothConnected()));
}

TEST_F(LiveSession, TheOpponentLeavingIsReportedAsADisconnect) {
    connect(true);
    b->session->OnLobbyLeft();
    ASSERT_TRUE(runUntil([&] { return !a->session->disconnects.empty(); }));
    EXPECT_EQ(a->session->disconnects[0], a->session->opponentId);
}

TEST_F(LiveSession, ADroppedConnectionThatComesBackLosesNothing) {
    connect(true);
    // No frame is stepped between the cut and the two sends. Both sends must still be accepted,
    // and each side must then receive its message exactly once, with no disconnect reported.
    b->manager.cutConnectionForTest();
    ASSERT_TRUE(a->session->SendNetworkMessage("3", "0,12"));
    ASSERT_TRUE(b->session->SendNetworkMessage("4", "1"));
    ASSERT_TRUE(
        runUntil([&] { return !a->session->received.empty() && !b->session->received.empty(); }));
    EXPECT_EQ(b->session->received, (Received{{"3", "0,12"}}));
    EXPECT_EQ(a->session->received, (Received{{"4", "1"}}));
    EXPECT_TRUE(a->session->disconnects.empty());
    EXPECT_TRUE(b->session->disconnects.empty());
}

// A service on the internet speaks TLS on both ports. The game that trusts its authority plays
// through it as through a plain one; one that does not (here: the system's store, which does not
// hold the test's throwaway authority) ends the attempt with the error, not "no connection".
TEST_F(LiveSession, OverTlsAMatchIsPlayedOnlyByDevicesThatTrustTheService) {
    const auto certificates = ::services::testing::makeTestCertificates();
    setenv("VARNEL_SERVICES_TLS_CERT", certificates.certFile.c_str(), 1);
    setenv("VARNEL_SERVICES_TLS_KEY", certificates.keyFile.c_str(), 1);
    ps::LocalService::Started outcome;
    std::string message;
    const auto tls = ps::LocalService::start(VARNEL_SERVICES_BINARY, "127.0.0.1", 0,
                                             std::chrono::seconds(10), outcome, message);
    unsetenv("VARNEL_SERVICES_TLS_CERT");
    unsetenv("VARNEL_SERVICES_TLS_KEY");
    ASSERT_NE(tls, nullptr) << message;
    ASSERT_EQ(tls->address().rfind("https://127.0.0.1:", 0), 0u) << tls->address();

    a = std::make_unique<LiveDevice>(tls->address(), ps::TlsTrust{certificates.caFile});
    b = std::make_unique<LiveDevice>(tls->address(), ps::TlsTrust{certificates.caFile});
    connect(false);
    ASSERT_TRUE(a->session->SendNetworkMessage("3", "0,12"));
    ASSERT_TRUE(runUntil([&] { return !b->session->received.empty(); }));
    EXPECT_EQ(b->session->received, (Received{{"3", "0,12"}}));

    LiveDevice stranger(tls->address());
    stranger.session->StartProcess(false, "", false);
    EXPECT_TRUE(RunUntil({&stranger}, [&] { return stranger.saw(Event::Error); }));
    EXPECT_FALSE(stranger.saw(Event::NoConnection));
    EXPECT_FALSE(stranger.services.IsSignedIn());
    std::filesystem::remove_all(certificates.folder);
}

TEST(LiveSessionUnreachable, NoServiceMeansNoConnection) {
    const std::string address = FreeAddress();
    ASSERT_FALSE(address.empty());
    LiveDevice d(address);
    d.session->StartProcess(false, "", false);
    // The result is not checked here, because the comparison below also shows which event came
    // last if the time runs out.
    RunUntil(
        {&d}, [&] { return d.saw(Event::NoConnection); }, std::chrono::seconds(15));
    EXPECT_EQ(d.lastEvent(), Event::NoConnection);
}

// Two windows on one machine with no service running: their first sign-in finds nothing, and
// the service (the first window's own) starts only when Play is pressed. Its ports are chosen
// below the range the system hands out to other sockets, and chosen again if they are taken.
TEST(LiveSessionUnreachable, AServiceStartedAfterTheFirstSignInServesWithoutAnError) {
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> ports(20000, 32000);
    // Declared before the devices so that it is destroyed after them and keeps running while they
    // shut down.
    std::unique_ptr<ps::LocalService> service;
    std::unique_ptr<LiveDevice> a, b;
    for (int attempt = 0; attempt < 5 && service == nullptr; ++attempt) {
        const int port = ports(random);
        const std::string address = "http://127.0.0.1:" + std::to_string(port);
        a = std::make_unique<LiveDevice>(address);
        b = std::make_unique<LiveDevice>(address);
        // Both failures must be logged before the service starts; otherwise a first sign-in could
        // still succeed and the test would not cover the late start.
        if (!RunUntil({a.get(), b.get()}, [&] {
                return a->log.contains("Sign-in failed") && b->log.contains("Sign-in failed");
            }))
            continue;  // something else answers there
        ps::LocalService::Started outcome;
        std::string message;
        service = ps::LocalService::start(VARNEL_SERVICES_BINARY, "127.0.0.1", port,
                                          std::chrono::seconds(10), outcome, message);
    }
    ASSERT_NE(service, nullptr) << "no free ports in five tries";
    a->session->StartProcess(false, "", false);
    ASSERT_TRUE(RunUntil({a.get(), b.get()}, [&] { return a->saw(Event::Waiting); }));
    b->session->StartProcess(false, "", false);
    ASSERT_TRUE(RunUntil({a.get(), b.get()}, [&] {
        return a->saw(Event::ServerConnected) && b->saw(Event::ClientConnected);
    }));
    for (LiveDevice* d : {a.get(), b.get()}) {
        // Leaving out the first letter matches both "Unauthorized" and "unauthorized".
        EXPECT_FALSE(d->log.contains("nauthorized"));
        // A single Searching event shows that pressing Play led to the match without a second
        // search.
        EXPECT_EQ(
            std::count(d->session->events.begin(), d->session->events.end(), Event::Searching), 1);
    }
}

}  // namespace
}  // namespace varnel::online::testing

// The networking layer over the relay of varnel-services on loopback: two peers in one process,
// each with its own transport and manager, stepped by one scene.
#include "platform/services/network_manager.hpp"

#include <asio.hpp>

#include "platform/services/services_client.hpp"
#include "tests/platform/services/recording_proxy.hpp"
#include "tests/platform/services/services_fixture.hpp"

namespace platform::services {
namespace {

using namespace std::chrono_literals;

class NetworkManagerTest : public ServicesFixture {
  protected:
    // transport is declared before manager because the manager is built with a reference to it;
    // members are destroyed in reverse, so the manager also goes first.
    struct Peer {
        Peer(WorkQueue& q, RelayTiming t) : manager(q, transport, t) {}
        RelayTransport transport;
        NetworkManager manager;
        std::vector<std::string> received;  // "sender:text" in arrival order
        std::vector<std::uint64_t> connected, disconnected;
        bool started = false;
        // Call this before starting the manager, or an early event finds no handler. The handlers
        // capture this, so a Peer must stay where it is while its manager can still call them.
        void listen() {
            manager.onServerStarted.add([this] { started = true; });
            manager.onClientConnected.add([this](std::uint64_t id) { connected.push_back(id); });
            manager.onClientDisconnected.add(
                [this](std::uint64_t id) { disconnected.push_back(id); });
            // The name must match the one used in send, and the reads mirror its writes: length
            // first, then that many bytes. "h7" travels as an int32 of 2 followed by two bytes.
            manager.registerNamedMessageHandler("3", [this](std::uint64_t from, MessageReader& r) {
                const auto n = r.readInt32();
                received.push_back(std::to_string(from) + ":" + r.readBytes(n));
            });
        }
        void send(std::uint64_t to, const std::string& text) {
            // Four of the 1100 bytes go to the length, which leaves 1096 for the text; a longer
            // one makes writeBytes throw.
            MessageWriter w(1100);
            w.writeInt32(static_cast<std::int32_t>(text.size()));
            w.writeBytes(text);
            manager.sendNamedMessage("3", to, w);
        }
    };

    // Peers take this when they are built, so a test that wants other limits sets it first.
    RelayTiming timing;

    // A fresh allocation's host place and a client's place in it.
    void places(RelayAllocation& hostPlace, RelayAllocation& clientPlace) {
        ServicesClient services(scene.workQueue(), address(), {}, trust);
        ASSERT_TRUE(await(services.initialize()).value);
        ASSERT_TRUE(await(services.signInAnonymously()).value);
        const auto host = await(services.createAllocation(1)).value;
        ASSERT_TRUE(host);
        const auto code = await(services.getJoinCode(host->allocationId)).value;
        ASSERT_TRUE(code);
        const auto client = await(services.joinAllocation(*code)).value;
        ASSERT_TRUE(client);
        hostPlace = *host;
        clientPlace = *client;
    }

    // Host and client connected through a fresh allocation.
    void connect(Peer& host, Peer& client) {
        RelayAllocation hostPlace, clientPlace;
        ASSERT_NO_FATAL_FAILURE(places(hostPlace, clientPlace));
        host.listen();
        client.listen();
        host.transport.setHostRelayData(hostPlace);
        client.transport.setClientRelayData(clientPlace);
        ASSERT_TRUE(host.manager.startHost());
        ASSERT_TRUE(runUntil([&] { return host.started; }));
        EXPECT_TRUE(host.manager.isServer());
        ASSERT_TRUE(client.manager.startClient());
        ASSERT_TRUE(
            runUntil([&] { return host.connected.size() == 1 && client.connected.size() == 1; }));
        EXPECT_EQ(host.connected[0], 1u);
        EXPECT_EQ(host.manager.connectedClientIds(), (std::vector<std::uint64_t>{0, 1}));
        EXPECT_FALSE(client.manager.isServer());
    }
};

TEST_P(NetworkManagerTest, NamedMessagesGoBothWaysInOrderAndSurviveACutConnection) {
    startService();
    Peer host(scene.workQueue(), timing), client(scene.workQueue(), timing);
    connect(host, client);
    // The scene steps only at every fiftieth message, so many are under way when the client's
    // connection is cut after message 200 and the host's after message 300.
    for (int i = 0; i < 500; ++i) {
        host.send(1, "h" + std::to_string(i));
        client.send(0, "c" + std::to_string(i));
        if (i == 200) client.manager.cutConnectionForTest();
        if (i == 300) host.manager.cutConnectionForTest();
        if (i % 50 == 0) scene.step(0.01);
    }
    // The wait accepts more than 500 so that a repeated message cannot make it hang; the extra
    // step and the exact counts below then catch duplicates.
    ASSERT_TRUE(
        runUntil([&] { return host.received.size() >= 500 && client.received.size() >= 500; }));
    scene.step(0.01);
    ASSERT_EQ(host.received.size(), 500u);
    ASSERT_EQ(client.received.size(), 500u);
    for (int i = 0; i < 500; ++i) {
        // Comparing by position proves the order as well: entry 7 at the host must be "1:c7".
        ASSERT_EQ(host.received[i], "1:c" + std::to_string(i));
        ASSERT_EQ(client.received[i], "0:h" + std::to_string(i));
    }
    // A connection that is resumed must not show up as a disconnect on either side.
    EXPECT_TRUE(host.disconnected.empty());
    EXPECT_TRUE(client.disconnected.empty());
}

TEST_P(NetworkManagerTest, ShuttingDownSendsWhatIsQueuedAndTheOtherSideHearsAtOnce) {
    startService();
    Peer host(scene.workQueue(), timing), client(scene.workQueue(), timing);
    connect(host, client);
    for (int i = 0; i < 100; ++i) client.send(0, "last words " + std::to_string(i));
    // No step comes between the sends and the shutdown. All 100 messages must still have arrived
    // by the time the host hears of the disconnect.
    client.manager.shutdown();
    ASSERT_TRUE(runUntil([&] { return host.disconnected.size() == 1; }));
    EXPECT_EQ(host.received.size(), 100u);
    EXPECT_EQ(host.manager.connectedClientIds(), (std::vector<std::uint64_t>{0}));

    Peer host2(scene.workQueue(), timing), client2(scene.workQueue(), timing);
    connect(host2, client2);
    // Here the transport is shut down, not the manager, which must nevertheless stop running at
    // once and have the client told that peer 0 has gone.
    host2.transport.shutdown();  // as the game's ResetStatics does
    EXPECT_FALSE(host2.manager.isRunning());
    ASSERT_TRUE(runUntil([&] { return client2.disconnected.size() == 1; }));
    EXPECT_EQ(client2.disconnected[0], 0u);
    EXPECT_FALSE(client2.manager.isRunning());
}

TEST_P(NetworkManagerTest, APeerThatStaysAwayPastTheGraceIsReportedGone) {
    // The service settings must be changed before startService and the peers' timing before they
    // are built. The short limits keep the wait for the grace to run out short.
    config.relay.resumeGrace = 300ms;
    config.relay.silenceLimit = 300ms;
    config.relay.pingInterval = 100ms;
    timing = {100ms, 300ms, 300ms, 50ms};
    startService();
    Peer host(scene.workQueue(), timing), client(scene.workQueue(), timing);
    connect(host, client);
    service->stop();  // the relay goes away altogether: nobody can come back
    ASSERT_TRUE(
        runUntil([&] { return host.disconnected.size() == 1 && client.disconnected.size() == 1; }));
    EXPECT_FALSE(host.manager.isRunning());
    EXPECT_FALSE(client.manager.isRunning());
}

// A relay that has gone (nothing listens where it was) cannot resume anybody: both sides hear
// at once that their own connection is lost, instead of after the grace.
TEST_P(NetworkManagerTest, ARelayThatIsGoneEndsTheSessionAtOnce) {
    timing.resumeGrace = 20s;
    startService();
    Peer host(scene.workQueue(), timing), client(scene.workQueue(), timing);
    connect(host, client);
    std::vector<std::string> lost;
    for (Peer* p : {&host, &client})
        p->manager.onConnectionLost.add([&lost](const std::string& why) { lost.push_back(why); });
    service->stop();
    ASSERT_TRUE(runUntil([&] { return lost.size() == 2; }, 5s));
    EXPECT_EQ(host.disconnected.size(), 1u);
    EXPECT_EQ(client.disconnected.size(), 1u);
}

// A relay that takes the connection and never says a word: without a limit on the handshake the
// client waited for its welcome for ever.
TEST_P(NetworkManagerTest, ARelayThatNeverAnswersTheConnectionIsGivenUp) {
    asio::io_context io;
    // The system completes the TCP connection from the listen queue even though nobody accepts it,
    // so the client does connect and then meets only silence.
    asio::ip::tcp::acceptor mute(io, {asio::ip::make_address("127.0.0.1"), 0});  // never accepts
    timing = {100ms, 300ms, 300ms, 50ms};
    Peer client(scene.workQueue(), timing);
    client.listen();
    client.transport.setClientRelayData({"a",
                                         std::string(32, 'k'),
                                         std::string(32, 'c'),
                                         {},
                                         "127.0.0.1",
                                         mute.local_endpoint().port()});
    ASSERT_TRUE(client.manager.startClient());
    // The manager has to stop by itself; nothing here shuts it down.
    ASSERT_TRUE(runUntil([&] { return !client.manager.isRunning(); }));
    EXPECT_TRUE(client.connected.empty());
}

// Over TLS the relay proves itself as the HTTPS port does: a game goes both ways when the client
// trusts its authority, and a certificate for another name ends the link at once, before a
// single frame, instead of being retried through the grace or spoken to in plain text.
TEST_P(NetworkManagerTest, OverTlsAGameIsRelayedAndACertificateForAnotherNameEndsTheLink) {
    useTls();
    testing::RecordingProxy otherName("127.0.0.2");  // the certificate holds for 127.0.0.1
    config.publicRelay = {"127.0.0.2", otherName.port()};
    startService();
    otherName.forwardTo("127.0.0.1", service->relayPort());
    RelayAllocation hostPlace, clientPlace;
    ASSERT_NO_FATAL_FAILURE(places(hostPlace, clientPlace));
    EXPECT_TRUE(hostPlace.relayTls);
    EXPECT_EQ(hostPlace.trust.caFile, trust.caFile);

    timing.resumeGrace = 10min;
    Peer refused(scene.workQueue(), timing);
    refused.listen();
    std::string lost;
    refused.manager.onConnectionLost.add([&lost](const std::string& why) { lost = why; });
    refused.transport.setHostRelayData(hostPlace);
    ASSERT_TRUE(refused.manager.startHost());
    ASSERT_TRUE(runUntil([&] { return !lost.empty(); })) << "the link was not given up";
    EXPECT_NE(lost.find("not for 127.0.0.2"), std::string::npos) << lost;
    EXPECT_FALSE(refused.started);
    EXPECT_TRUE(otherName.onlyTls());

    for (RelayAllocation* place : {&hostPlace, &clientPlace}) {
        place->relayHost = "127.0.0.1";
        place->relayPort = service->relayPort();
    }
    Peer host(scene.workQueue(), timing), client(scene.workQueue(), timing);
    host.listen();
    client.listen();
    host.transport.setHostRelayData(hostPlace);
    client.transport.setClientRelayData(clientPlace);
    ASSERT_TRUE(host.manager.startHost());
    ASSERT_TRUE(client.manager.startClient());
    ASSERT_TRUE(
        runUntil([&] { return host.connected.size() == 1 && client.connected.size() == 1; }));
    for (int i = 0; i < 20; ++i) {
        host.send(1, "h" + std::to_string(i));
        client.send(0, "c" + std::to_string(i));
    }
    ASSERT_TRUE(
        runUntil([&] { return host.received.size() == 20 && client.received.size() == 20; }));
    EXPECT_EQ(host.received.back(), "1:c19");
    EXPECT_EQ(client.received.back(), "0:h19");
}

// Runs each test above once for every entry of AllStores.
INSTANTIATE_TEST_SUITE_P(Stores, NetworkManagerTest, AllStores, storeName);

}  // namespace
}  // namespace platform::services

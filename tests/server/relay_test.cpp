// The relay: order, isolation, capacity, limits, resume and disconnect reports.
#include <sys/resource.h>

#include <thread>

#include "server/core/crypto.hpp"
#include "tests/server/relay_peer.hpp"
#include "tests/server/service_fixture.hpp"

namespace services::testing {
namespace {

using wire::Frame;
using wire::FrameType;
using namespace std::chrono_literals;

// A Welcome's resumed byte is 0 or 1: anything else would decode to a frame that encodes to
// other bytes.
TEST(RelayFrames, AWelcomeSaysResumedWithZeroOrOneOnly) {
    for (const int resumed : {0, 1, 2, 0xff}) {
        std::string bytes("\x03\x0d\x00\x00\x00", 5);
        bytes += std::string(12, '\0') + static_cast<char>(resumed);
        Frame f;
        std::size_t used = 0;
        const auto status = wire::decode(bytes, 1024, f, used);
        if (resumed > 1) {
            EXPECT_EQ(status, wire::DecodeStatus::Invalid) << resumed;
        } else {
            ASSERT_EQ(status, wire::DecodeStatus::Ok) << resumed;
            EXPECT_EQ(wire::encode(f), bytes);
        }
    }
}

class RelayTest : public ServiceFixture {
  protected:
    void SetUp() override {
        startLater = true;
        ServiceFixture::SetUp();
        config.relay.maxPayload = 4096;
        config.relay.maxQueuedBytes = 512 * 1024;
        config.relay.resumeGrace = 30s;  // tests of the grace itself shorten it
        // New connections are dealt to the loops in turn: the host and the client of most rooms
        // arrive on loops other than their room's and move there.
        config.relay.loops = 4;
    }

    // The API gives both values as hex, while the Hello and its proof need the raw bytes.
    static Place place(const json& allocation) {
        return {fromHex(allocation["connectionData"].get<std::string>()),
                fromHex(allocation["key"].get<std::string>()), allocation["relayPort"]};
    }
    struct Room {
        Place host;
        std::string joinCode;
    };
    // Signs in a fresh player and allocates room for `clients`, not counting the host. Nothing
    // connects to the relay yet, so the test decides when, or whether, the host turns up.
    Room openRoom(int clients = 1) {
        const Player p = signIn();
        const json a = call("POST", "/v1/allocations", p, {{"maxConnections", clients}}).body;
        const std::string id = a["allocationId"];
        return {place(a), call("GET", "/v1/allocations/" + id + "/joincode", p).body["joinCode"]};
    }
    // Each call signs in another player, so joining twice gives two separate clients.
    Place joinRoom(const Room& room) {
        return place(
            call("POST", "/v1/allocations/join", signIn(), {{"joinCode", room.joinCode}}).body);
    }
    // Whether the code stops working within a few seconds (the relay frees it on its thread).
    bool joinCodeFreed(const std::string& code) {
        const Player p = signIn();
        // 100 tries 50 ms apart give the relay at least 5 s. A try made while the code still works
        // is a real join.
        for (int i = 0; i < 100; ++i) {
            if (call("POST", "/v1/allocations/join", p, {{"joinCode", code}}).status == 404)
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    // The ASSERT leaves only this helper, not the calling test. A peer id of 0 stands for the
    // host; clients count from 1 in the order they connect.
    static void expectEvent(RelayPeer& peer, FrameType type, std::uint32_t id) {
        const auto f = peer.next();
        ASSERT_TRUE(f) << "no event";
        EXPECT_EQ(f->type, type);
        EXPECT_EQ(f->peer, id);
    }
};

TEST_P(RelayTest, TenThousandFramesEachWayArriveCompleteAndInOrder) {
    start();
    const Room room = openRoom();
    RelayPeer host(room.host);
    ASSERT_TRUE(host.accepted());
    EXPECT_EQ(host.welcome.peer, 0u);
    RelayPeer client(joinRoom(room));
    ASSERT_TRUE(client.accepted());
    EXPECT_EQ(client.welcome.peer, 1u);
    // Has to be taken off first, or receiveAll() would meet this event where it expects frame 0.
    expectEvent(host, FrameType::PeerConnected, 1);

    constexpr int Frames = 10'000;
    // Both sides send everything before either reads, so the relay has to hold what the sockets do
    // not. The payloads come to 48,890 bytes a side, far below the 512 KiB queue limit. Each
    // thread uses only its own peer, as RelayPeer has no locking.
    std::thread clientSide([&] {
        for (int i = 0; i < Frames; ++i) client.sendData(0, "c" + std::to_string(i));
    });
    for (int i = 0; i < Frames; ++i) host.sendData(1, "h" + std::to_string(i));
    clientSide.join();
    // Each side reads what the other sent and acknowledges as it goes, like the real client.
    auto receiveAll = [](RelayPeer& peer, const std::string& prefix, std::uint32_t from) {
        for (int i = 0; i < Frames; ++i) {
            const auto f = peer.next();
            ASSERT_TRUE(f) << prefix << " frame " << i << " missing";
            ASSERT_EQ(f->type, FrameType::Data);
            ASSERT_EQ(f->peer, from);
            ASSERT_EQ(f->bytes, prefix + std::to_string(i));
            // Acknowledges at frames 0, 500 and so on up to 9500, with the highest sequence number
            // seen so far, so one Ack covers the frames before it.
            if (i % 500 == 0) peer.send({FrameType::Ack, peer.lastReceived, 0, false, {}});
        }
    };
    std::thread clientReads([&] { receiveAll(client, "h", 0); });
    receiveAll(host, "c", 1);
    clientReads.join();
    EXPECT_FALSE(host.next(100ms));  // nothing more, nothing twice
}

TEST_P(RelayTest, PlacesPairWhicheverLoopsTheirConnectionsArriveOn) {
    start();
    constexpr int Rooms = 12;
    std::vector<std::unique_ptr<RelayPeer>> hosts, clients;
    for (int i = 0; i < Rooms; ++i) {
        const Room room = openRoom();
        hosts.push_back(std::make_unique<RelayPeer>(room.host));
        clients.push_back(std::make_unique<RelayPeer>(joinRoom(room)));
        ASSERT_TRUE(hosts.back()->accepted()) << i;
        ASSERT_TRUE(clients.back()->accepted()) << i;
    }
    for (int i = 0; i < Rooms; ++i) {
        expectEvent(*hosts[i], FrameType::PeerConnected, 1);
        hosts[i]->sendData(1, "to client " + std::to_string(i));
        clients[i]->sendData(0, "to host " + std::to_string(i));
    }
    for (int i = 0; i < Rooms; ++i) {
        EXPECT_EQ(clients[i]->take().bytes, "to client " + std::to_string(i));
        EXPECT_EQ(hosts[i]->take().bytes, "to host " + std::to_string(i));
    }
}

TEST_P(RelayTest, FramesNeverCrossRoomsAndKeysDoNotOpenOtherRooms) {
    start();
    const Room a = openRoom(), b = openRoom();
    RelayPeer hostA(a.host), hostB(b.host);
    RelayPeer clientA(joinRoom(a)), clientB(joinRoom(b));
    expectEvent(hostA, FrameType::PeerConnected, 1);
    expectEvent(hostB, FrameType::PeerConnected, 1);
    hostA.sendData(1, "for A");
    hostB.sendData(1, "for B");
    clientA.sendData(7, "A to its host");  // a client reaches only its own host, whatever it names
    EXPECT_EQ(clientA.take().bytes, "for A");
    EXPECT_EQ(clientB.take().bytes, "for B");
    EXPECT_EQ(hostA.take().bytes, "A to its host");
    EXPECT_FALSE(hostB.next(200ms));

    // The connection data names the room, and the key makes the proof. With the two from different
    // rooms, the relay must refuse the peer.
    Place forged = a.host;
    forged.connectionData = b.host.connectionData;  // room B with room A's key
    RelayPeer intruder(forged);
    EXPECT_EQ(intruder.welcome.type, FrameType::Refused);
    EXPECT_EQ(intruder.welcome.bytes, "invalid proof");
}

TEST_P(RelayTest, ARoomTakesAsManyClientsAsItsAllocationSays) {
    start();
    const Room room = openRoom(2);
    RelayPeer host(room.host);
    // The HTTP join still gives the third player a place; the limit shows only when it connects.
    // Each constructor waits for the relay's answer before the next one runs, which fixes the ids
    // as 1 and 2.
    RelayPeer first(joinRoom(room)), second(joinRoom(room)), third(joinRoom(room));
    EXPECT_TRUE(first.accepted());
    EXPECT_TRUE(second.accepted());
    EXPECT_EQ(second.welcome.peer, 2u);
    EXPECT_EQ(third.welcome.type, FrameType::Refused);
    EXPECT_EQ(third.welcome.bytes, "allocation full");
    expectEvent(host, FrameType::PeerConnected, 1);
    expectEvent(host, FrameType::PeerConnected, 2);
    // The host hears nothing of a client that was refused.
    EXPECT_FALSE(host.next(200ms));
}

TEST_P(RelayTest, AnOversizedFrameOrASlowReaderIsDroppedAndReportedAtOnce) {
    start();
    const Room room = openRoom(2);
    RelayPeer host(room.host);
    RelayPeer hostile(joinRoom(room)), slow(joinRoom(room));
    expectEvent(host, FrameType::PeerConnected, 1);
    expectEvent(host, FrameType::PeerConnected, 2);

    // One byte over the `maxPayload` of 4096 set in SetUp().
    hostile.sendData(0, std::string(4097, 'x'));
    EXPECT_EQ(hostile.take().type, FrameType::Refused);
    expectEvent(host, FrameType::PeerDisconnected, 1);

    // `slow` never reads nor acknowledges: once its queue passes the limit it is dropped.
    const std::string chunk(4000, 'y');
    // Each chunk is within the payload limit, so only the queue can cause the drop. Counting
    // payload alone, 131 chunks make 524,000 bytes and the 132nd passes the limit of 524,288; 200
    // leave room for what the sockets take up.
    for (int i = 0; i < 200; ++i) host.sendData(2, chunk);
    expectEvent(host, FrameType::PeerDisconnected, 2);
}

TEST_P(RelayTest, ACutConnectionResumesWithoutLossOrRepeat) {
    start();
    const Room room = openRoom();
    RelayPeer host(room.host);
    const Place clientPlace = joinRoom(room);
    auto client = std::make_unique<RelayPeer>(clientPlace);
    expectEvent(host, FrameType::PeerConnected, 1);
    for (int i = 0; i < 50; ++i) client->sendData(0, "c" + std::to_string(i));
    for (int i = 0; i < 50; ++i) ASSERT_EQ(host.take().bytes, "c" + std::to_string(i));
    for (int i = 0; i < 30; ++i) host.sendData(1, "h" + std::to_string(i));
    for (int i = 0; i < 15; ++i) ASSERT_EQ(client->take().bytes, "h" + std::to_string(i));
    // Ten more frames go out as the line drops: the relay may or may not have read them.
    for (int i = 50; i < 60; ++i) client->sendData(0, "c" + std::to_string(i));
    client->cut();
    for (int i = 30; i < 60; ++i) host.sendData(1, "h" + std::to_string(i));

    RelayPeer back(clientPlace, 15);
    ASSERT_TRUE(back.accepted());
    EXPECT_TRUE(back.welcome.resumed);
    EXPECT_EQ(back.welcome.peer, 1u);
    // Send again whatever the relay says it did not get.
    back.sent = back.welcome.seq;
    for (auto i = back.welcome.seq; i < 60; ++i) back.sendData(0, "c" + std::to_string(i));

    for (int i = 15; i < 60; ++i) ASSERT_EQ(back.take().bytes, "h" + std::to_string(i));
    // Besides the news of the drop and the return, the host gets each frame once, in order.
    const auto news = [](const Frame& f) {
        return f.type == FrameType::PeerDropped || f.type == FrameType::PeerResumed;
    };
    for (int i = 50; i < 60;) {
        const auto f = host.next();
        ASSERT_TRUE(f);
        if (news(*f)) continue;
        ASSERT_EQ(f->type, FrameType::Data);
        ASSERT_EQ(f->bytes, "c" + std::to_string(i++));
    }
    while (const auto f = host.next(200ms)) EXPECT_TRUE(news(*f));
    EXPECT_FALSE(back.next(200ms));
}

// While the relay waits for a dropped peer, the others know: a client's drop and return go to
// the host, the host's to every client.
TEST_P(RelayTest, TheOthersHearOfADropAndOfTheResume) {
    start();
    const Room room = openRoom(2);
    auto host = std::make_unique<RelayPeer>(room.host);
    const Place firstPlace = joinRoom(room);
    auto first = std::make_unique<RelayPeer>(firstPlace);
    RelayPeer second(joinRoom(room));
    expectEvent(*host, FrameType::PeerConnected, 1);
    expectEvent(*host, FrameType::PeerConnected, 2);

    first->cut();
    expectEvent(*host, FrameType::PeerDropped, 1);
    first = std::make_unique<RelayPeer>(firstPlace, first->lastReceived);
    ASSERT_TRUE(first->welcome.resumed);
    expectEvent(*host, FrameType::PeerResumed, 1);
    EXPECT_FALSE(second.next(200ms));

    host->cut();
    for (RelayPeer* client : {first.get(), &second})
        expectEvent(*client, FrameType::PeerDropped, 0);
    host = std::make_unique<RelayPeer>(room.host, host->lastReceived);
    ASSERT_TRUE(host->welcome.resumed);
    for (RelayPeer* client : {first.get(), &second})
        expectEvent(*client, FrameType::PeerResumed, 0);
    EXPECT_FALSE(host->next(200ms));
}

TEST_P(RelayTest, ALeavingClientIsReportedAtOnceAndASilentOneAfterTheGrace) {
    config.relay.resumeGrace = 300ms;
    config.relay.silenceLimit = 300ms;
    config.relay.pingInterval = 100ms;
    start();
    const Room room = openRoom(2);
    RelayPeer host(room.host);
    RelayPeer leaving(joinRoom(room)), silent(joinRoom(room));
    expectEvent(host, FrameType::PeerConnected, 1);
    expectEvent(host, FrameType::PeerConnected, 2);
    host.answerPings = true;  // the host stays alive while it waits for the reports
    leaving.send({FrameType::Close, 0, 0, false, {}});
    expectEvent(host, FrameType::PeerDisconnected, 1);
    // `silent` says nothing at all: dropped after the silence limit, reported after the grace.
    expectEvent(host, FrameType::PeerDropped, 2);
    expectEvent(host, FrameType::PeerDisconnected, 2);
    RelayPeer late(joinRoom(room));  // its place is free again
    EXPECT_TRUE(late.accepted());
}

TEST_P(RelayTest, ClientsHearWhenTheHostLeavesOrNeverComes) {
    config.relay.hostWait = 300ms;
    start();
    const Room left = openRoom();
    {
        RelayPeer host(left.host);
        RelayPeer client(joinRoom(left));
        // A Close from the host ends the room at once, without the 30 s grace that a cut line
        // would get.
        host.send({FrameType::Close, 0, 0, false, {}});
        expectEvent(client, FrameType::PeerDisconnected, 0);
    }
    EXPECT_TRUE(joinCodeFreed(left.joinCode));

    const Room abandoned = openRoom();
    // A client may connect before its host. When `hostWait` runs out with no host, it gets the
    // same event as if the host had left.
    RelayPeer waiting(joinRoom(abandoned));
    ASSERT_TRUE(waiting.accepted());
    expectEvent(waiting, FrameType::PeerDisconnected, 0);
    EXPECT_TRUE(joinCodeFreed(abandoned.joinCode));
}

// What a stranger's sockets can do to the relay before any handshake. The in-memory store only:
// the descriptor limit below would also starve a Redis connection.
class RelayGuardTest : public RelayTest {
  protected:
    // A raw connection, and whether the relay says Challenge on it.
    struct Raw {
        explicit Raw(int port) : socket(io) {
            socket.connect({net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
        }
        // Whether the relay sent its Challenge (true) or closed the connection first.
        bool challenged() {
            char header[wire::HeaderSize];
            boost::system::error_code ec;
            net::read(socket, net::buffer(header), ec);
            return !ec && header[0] == static_cast<char>(FrameType::Challenge);
        }
        // Whether the relay closes the connection while a byte trickles in every 100 ms.
        bool closedWhileTrickling(std::chrono::milliseconds atMost) {
            socket.non_blocking(true);
            const auto end = std::chrono::steady_clock::now() + atMost;
            while (std::chrono::steady_clock::now() < end) {
                boost::system::error_code ec;
                const char byte = 2;  // the start of a Hello that never ends
                socket.write_some(net::buffer(&byte, 1), ec);
                char sink[256];
                for (;;) {
                    socket.read_some(net::buffer(sink), ec);
                    if (ec == net::error::would_block) break;
                    if (ec) return true;
                }
                std::this_thread::sleep_for(100ms);
            }
            return false;
        }
        net::io_context io;
        net::ip::tcp::socket socket;
    };
};

TEST_P(RelayGuardTest, AHandshakeThatTricklesIsCutAtItsDeadline) {
    config.relay.handshakeLimit = 500ms;
    start();
    Raw slow(service->relayPort());
    ASSERT_TRUE(slow.challenged());
    EXPECT_TRUE(slow.closedWhileTrickling(5s));
}

TEST_P(RelayGuardTest, OneAddressHoldsAtMostItsShareOfConnections) {
    config.relay.maxPerAddress = 2;
    start();
    auto first = std::make_unique<Raw>(service->relayPort());
    Raw second(service->relayPort()), third(service->relayPort());
    EXPECT_TRUE(first->challenged());
    EXPECT_TRUE(second.challenged());
    EXPECT_FALSE(third.challenged());
    first.reset();
    // The freed place is taken again once the relay has seen the close.
    bool again = false;
    for (int i = 0; i < 50 && !again; ++i) {
        again = Raw(service->relayPort()).challenged();
        if (!again) std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(again);
}

TEST_P(RelayGuardTest, AcceptingGoesOnAfterTheDescriptorsRanOut) {
    start();
    net::io_context io;
    net::ip::tcp::socket queued(io);
    queued.open(net::ip::tcp::v4());
    // No descriptor can be opened below the lowest free number: with that as the limit, the
    // relay's accept of `queued` fails for want of one.
    const int lowestFree = ::dup(0);
    ::close(lowestFree);
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit tight = before;
    tight.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    queued.connect(
        {net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(service->relayPort())});
    std::this_thread::sleep_for(300ms);  // the relay tries, and fails, meanwhile
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
    queued.close();
    const Room room = openRoom();
    RelayPeer host(room.host);
    EXPECT_TRUE(host.accepted());
}

INSTANTIATE_TEST_SUITE_P(Stores, RelayTest, AllStores, storeName);
INSTANTIATE_TEST_SUITE_P(Stores, RelayGuardTest, ::testing::Values(StoreKind::Memory), storeName);

}  // namespace
}  // namespace services::testing

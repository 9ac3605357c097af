// Redis going away under a running service: calls answer 503 meanwhile, the relayed games on
// the instance go on, and the service serves again once Redis is back, whether it merely
// stalled or was restarted empty.
#include <thread>

#include "server/core/crypto.hpp"
#include "tests/server/relay_peer.hpp"
#include "tests/server/service_fixture.hpp"

namespace services::testing {
namespace {

using namespace std::chrono_literals;
using wire::FrameType;

class StoreOutageTest : public ServiceFixture {
  protected:
    static Place place(const json& a) {
        return {fromHex(a["connectionData"].get<std::string>()),
                fromHex(a["key"].get<std::string>()), a["relayPort"]};
    }
    // The status of a sign-in, retried until it is 200 or `within` passed.
    int signInWithin(std::chrono::milliseconds within) {
        const auto end = std::chrono::steady_clock::now() + within;
        int status = 0;
        while ((status = call("POST", "/v1/auth/anonymous").status) != 200 &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(100ms);
        return status;
    }
    // One frame each way between the two ends of a game.
    static void exchange(RelayPeer& host, RelayPeer& client, const std::string& text) {
        host.sendData(1, "to client " + text);
        client.sendData(0, "to host " + text);
        EXPECT_EQ(client.take().bytes, "to client " + text);
        EXPECT_EQ(host.take().bytes, "to host " + text);
    }
};

TEST_P(StoreOutageTest, CallsAnswer503WhileRedisIsAwayAndGamesGoOn) {
    const Player hostPlayer = signIn();
    const json allocation =
        call("POST", "/v1/allocations", hostPlayer, {{"maxConnections", 1}}).body;
    const std::string code =
        call("GET",
             "/v1/allocations/" + allocation["allocationId"].get<std::string>() + "/joincode",
             hostPlayer)
            .body["joinCode"];
    RelayPeer host(place(allocation));
    RelayPeer client(
        place(call("POST", "/v1/allocations/join", signIn(), {{"joinCode", code}}).body));
    ASSERT_TRUE(host.accepted());
    ASSERT_TRUE(client.accepted());
    host.answerPings = client.answerPings = true;
    ASSERT_EQ(host.take().type, FrameType::PeerConnected);

    // Stalled for longer than a lobby sweep's period: the sweep meets the outage too.
    redis->pause();
    EXPECT_EQ(call("POST", "/v1/auth/anonymous").status, 503);
    EXPECT_EQ(call("POST", "/v1/lobbies/query", hostPlayer).status, 503);
    for (int i = 0; i < 3; ++i) {
        exchange(host, client, "while stalled " + std::to_string(i));
        std::this_thread::sleep_for(1s);
    }
    redis->resume();
    EXPECT_EQ(signInWithin(10s), 200);

    // Killed and started again, empty: the service reconnects and serves.
    ASSERT_TRUE(redis->restart());
    EXPECT_EQ(signInWithin(10s), 200);
    exchange(host, client, "after the restart");
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreOutageTest, ::testing::Values(StoreKind::Redis), storeName);

}  // namespace
}  // namespace services::testing

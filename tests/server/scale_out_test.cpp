// Two instances of varnel-services on one Redis: one lobby space, relayed games on the instance
// that created their allocation.
#include <httplib.h>

#include "server/core/crypto.hpp"
#include "tests/server/redis_process.hpp"
#include "tests/server/relay_peer.hpp"
#include "tests/server/service_fixture.hpp"

namespace services::testing {
namespace {

// The member order matters: the service is built on *store, so store is declared first and, with
// members destroyed in reverse order, released last. The HTTP client comes last because the
// configuration asks for port 0, and the real port can only be read from the constructed service.
struct Instance {
    Instance(const ServiceConfig& config, std::unique_ptr<Store> s, const Clock& clock)
        : store(std::move(s)),
          service(config, *store, clock),
          http("127.0.0.1", service.httpPort()) {}
    // The status is not looked at and a GET ignores `body`. No response gives null, and a reply
    // that is not JSON gives a discarded value; either one throws once a caller turns a field such
    // as token into a string, which ends the test at the failed call.
    json call(const std::string& method, const std::string& path, const std::string& token,
              const json& body = json::object()) {
        const httplib::Headers headers = {{"Authorization", "Bearer " + token}};
        auto r = method == "GET" ? http.Get(path, headers)
                                 : http.Post(path, headers, body.dump(), "application/json");
        return r ? json::parse(r->body, nullptr, false) : json();
    }
    std::unique_ptr<Store> store;
    Service service;
    httplib::Client http;
};

TEST(ScaleOutTest, AClientJoiningThroughAnotherInstanceIsSentToTheHostsRelay) {
    const auto redis = RedisProcess::start();
    if (redis == nullptr)
        GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it)";
    ServiceConfig config;
    config.listen = config.relayListen = {"127.0.0.1", 0};
    config.secret = std::string(32, 's');  // shared, as --secret-file makes it
    SystemClock clock;
    // Both are built from one configuration, so they have the same secret, yet port 0 gives each
    // its own ports. Each also has its own connection to the one Redis.
    Instance a(config, redis->connect(), clock), b(config, redis->connect(), clock);

    const std::string hostToken = a.call("POST", "/v1/auth/anonymous", "")["token"];
    const std::string clientToken = b.call("POST", "/v1/auth/anonymous", "")["token"];
    const json allocation = a.call("POST", "/v1/allocations", hostToken, {{"maxConnections", 1}});
    const std::string joinCode = a.call(
        "GET", "/v1/allocations/" + allocation["allocationId"].get<std::string>() + "/joincode",
        hostToken)["joinCode"];
    // The join code can be read by members only, while "v" is public and stored at index 1, which
    // is what the query below filters on as index1.
    a.call("POST", "/v1/lobbies", hostToken,
           {{"name", "Match"},
            {"maxPlayers", 2},
            {"data",
             {{"j", {{"value", joinCode}, {"visibility", "member"}}},
              {"v", {{"value", "1.0"}, {"visibility", "public"}, {"index", 1}}}}}});

    const json found =
        b.call("POST", "/v1/lobbies/query", clientToken,
               {{"filters", {{{"field", "index1"}, {"op", "eq"}, {"value", "1.0"}}}}});
    // Asserted rather than expected, since the next call reads results[0].
    ASSERT_EQ(found["results"].size(), 1u) << found.dump();
    const json joined =
        b.call("POST", "/v1/lobbies/" + found["results"][0]["id"].get<std::string>() + "/join",
               clientToken);
    ASSERT_EQ(joined["data"]["j"]["value"], joinCode);
    const json place =
        b.call("POST", "/v1/allocations/join", clientToken, {{"joinCode", joinCode}});
    // The allocation was made through a, so b has to answer with a's relay port. The check against
    // b's own port shows that the two really differ.
    ASSERT_EQ(place["relayPort"], a.service.relayPort());
    EXPECT_NE(place["relayPort"], b.service.relayPort());

    auto bytes = [](const json& j) {
        return Place{fromHex(j["connectionData"].get<std::string>()),
                     fromHex(j["key"].get<std::string>()), j["relayPort"]};
    };
    // The reply to creating an allocation and the reply to joining one carry the same three
    // fields, so one conversion serves both ends.
    RelayPeer host(bytes(allocation)), client(bytes(place));
    ASSERT_TRUE(host.accepted());
    ASSERT_TRUE(client.accepted());
    // Taken before any data is sent, otherwise the host's later take() would return this frame
    // instead of the client's text.
    EXPECT_EQ(host.take().type, wire::FrameType::PeerConnected);
    // The host addresses its first client as 1, and a client addresses the host as 0.
    host.sendData(1, "1,12");
    client.sendData(0, "2,52");
    EXPECT_EQ(client.take().bytes, "1,12");
    EXPECT_EQ(host.take().bytes, "2,52");
}

TEST(ScaleOutTest, AStoppedInstancesRoomsAreRefusedAsGoneAndTheLobbySpaceGoesOn) {
    const auto redis = RedisProcess::start();
    if (redis == nullptr)
        GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it)";
    ServiceConfig config;
    config.listen = config.relayListen = {"127.0.0.1", 0};
    config.secret = std::string(32, 's');
    SystemClock clock;
    // Held by pointer so that this instance can be destroyed halfway through while b and Redis
    // carry on.
    auto a = std::make_unique<Instance>(config, redis->connect(), clock);
    Instance b(config, redis->connect(), clock);
    const std::string hostToken = a->call("POST", "/v1/auth/anonymous", "")["token"];
    const json allocation = a->call("POST", "/v1/allocations", hostToken, {{"maxConnections", 1}});
    const std::string joinCode = a->call(
        "GET", "/v1/allocations/" + allocation["allocationId"].get<std::string>() + "/joincode",
        hostToken)["joinCode"];
    const std::string clientToken = b.call("POST", "/v1/auth/anonymous", "")["token"];
    // The same code and token work while a is up, so the refusal further down can only come from
    // its stopping.
    ASSERT_EQ(b.call("POST", "/v1/allocations/join", clientToken, {{"joinCode", joinCode}})
                  .value("relayPort", 0),
              a->service.relayPort());

    a.reset();
    const json gone = b.call("POST", "/v1/allocations/join", clientToken, {{"joinCode", joinCode}});
    EXPECT_EQ(gone.value("code", ""), "relay_gone") << gone.dump();
    // The client searches again and hosts on the instance that is left.
    EXPECT_TRUE(b.call("POST", "/v1/allocations", clientToken, {{"maxConnections", 1}})
                    .contains("allocationId"));
}

}  // namespace
}  // namespace services::testing

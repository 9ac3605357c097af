/*
 * Brings up a service over the store that the test parameter names and talks to it over HTTP.
 * SetUp() fills in the configuration and opens the store, and start() builds the service and then
 * a client for the port it got. call() carries the requests, with signIn() and createLobby() built
 * on it. TearDown() undoes this in reverse.
 */
#include "tests/server/service_fixture.hpp"

#include "server/core/memory_store.hpp"

namespace services::testing {

std::string storeName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Memory ? "Memory" : "Redis";
}

void ServiceFixture::SetUp() {
    config.listen = {"127.0.0.1", 0};
    config.relayListen = {"127.0.0.1", 0};
    if (GetParam() == StoreKind::Memory) {
        store = std::make_unique<MemoryStore>(clock);
    } else {
        redis = RedisProcess::start();
        // The skip returns from SetUp() with no store or service made; the test body does not run,
        // and TearDown() only resets empty pointers.
        if (redis == nullptr)
            GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it)";
        store = redis->connect();
    }
    if (!startLater) start();
}

void ServiceFixture::start() {
    service = std::make_unique<Service>(config, *store, clock);
    http = std::make_unique<httplib::Client>("127.0.0.1", service->httpPort());
    http->set_connection_timeout(5);
    http->set_read_timeout(5);
}

void ServiceFixture::TearDown() {
    // Users go before what they use: the service holds a reference to the store, and a Redis store
    // needs its server.
    http.reset();
    service.reset();
    store.reset();
    redis.reset();
}

Reply ServiceFixture::call(const std::string& method, const std::string& path,
                           const std::string& token, const std::string& body) {
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    httplib::Result r = method == "GET"     ? http->Get(path, headers)
                        : method == "POST"  ? http->Post(path, headers, body, "application/json")
                        : method == "PATCH" ? http->Patch(path, headers, body, "application/json")
                                            : http->Delete(path, headers, body, "application/json");
    // No answer at all gives -1, which no HTTP status can equal.
    if (!r) return {-1, {}};
    // A body that is not JSON gives a discarded value instead of an exception.
    return {r->status, json::parse(r->body, nullptr, false)};
}

Player ServiceFixture::signIn() {
    const Reply r = call("POST", "/v1/auth/anonymous");
    EXPECT_EQ(r.status, 200);
    return {r.body.value("playerId", ""), r.body.value("token", "")};
}

json ServiceFixture::createLobby(const Player& host, const std::string& version, bool isPrivate) {
    const json request = {{"name", "Match"},
                          {"maxPlayers", 2},
                          {"isPrivate", isPrivate},
                          {"data",
                           {{"j", {{"value", "JOINME"}, {"visibility", "member"}}},
                            {"v", {{"value", version}, {"visibility", "public"}, {"index", 1}}}}}};
    const Reply r = call("POST", "/v1/lobbies", host, request);
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return r.body;
}

}  // namespace services::testing

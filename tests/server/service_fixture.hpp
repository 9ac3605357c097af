// A varnel-services instance on free loopback ports with a ManualClock, over the in-memory store
// or a Redis store, and a small HTTP client for it. Test tables run against both stores.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "server/core/clock.hpp"
#include "server/core/error.hpp"
#include "server/core/rate_limiter.hpp"
#include "server/core/store.hpp"
#include "server/service.hpp"
#include "tests/server/redis_process.hpp"

namespace services::testing {

using nlohmann::json;

enum class StoreKind { Memory, Redis };
std::string storeName(const ::testing::TestParamInfo<StoreKind>& info);

struct Reply {
    int status = 0;
    json body;
    std::string error() const { return body.value("error", ""); }
};

struct Player {
    std::string id;
    std::string token;
};

class ServiceFixture : public ::testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Changes the configuration before start() (the tests' small limits).
    ServiceConfig config;
    // Starts the service; called by SetUp unless a test sets `startLater`.
    void start();
    bool startLater = false;

    Reply call(const std::string& method, const std::string& path, const std::string& token = "",
               const std::string& body = "{}");
    Reply call(const std::string& method, const std::string& path, const Player& p,
               const json& body = json::object()) {
        return call(method, path, p.token, body.dump());
    }
    Player signIn();
    // A lobby hosted by `host`: "j" for members, "v" = `version` public and indexed.
    json createLobby(const Player& host, const std::string& version = "1.0",
                     bool isPrivate = false);

    ManualClock clock;
    std::unique_ptr<Store> store;
    std::unique_ptr<Service> service;
    std::unique_ptr<httplib::Client> http;
    std::unique_ptr<RedisProcess> redis;  // with StoreKind::Redis
};

// Every store the tables run against.
inline const auto AllStores = ::testing::Values(StoreKind::Memory, StoreKind::Redis);

}  // namespace services::testing

// A scene whose frames the test steps until a condition holds (bounded in wall-clock time), and
// a varnel-services instance on free loopback ports with a ManualClock, over the in-memory
// store or a Redis that the test starts.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/core/scene.hpp"
#include "server/core/memory_store.hpp"
#include "server/service.hpp"
#include "tests/server/service_fixture.hpp"

namespace platform::services {

using ::services::testing::AllStores;
using ::services::testing::StoreKind;
using ::services::testing::storeName;

class ServicesFixture : public ::testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override {
        config.listen = {"127.0.0.1", 0};
        config.relayListen = {"127.0.0.1", 0};
        if (GetParam() == StoreKind::Memory) {
            store = std::make_unique<::services::MemoryStore>(clock);
            return;
        }
        redis = ::services::testing::RedisProcess::start();
        if (redis == nullptr)
            GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it)";
        store = redis->connect();
    }
    void startService() { service = std::make_unique<::services::Service>(config, *store, clock); }
    std::string address() const {
        return "http://127.0.0.1:" + std::to_string(service->httpPort());
    }

    // Steps frames until `done` holds; false after `limit` of real time.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            scene.step(0.01);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    Log log{nullptr};
    Scene scene{&log};
    ::services::ManualClock clock;
    std::unique_ptr<::services::testing::RedisProcess> redis;
    std::unique_ptr<::services::Store> store;
    ::services::ServiceConfig config;
    std::unique_ptr<::services::Service> service;
};

// The outcome of one awaited call, filled by a routine.
template <class T>
struct Outcome {
    std::optional<T> value;
    std::string error;
    std::exception_ptr thrown;  // the failure itself
    bool done = false;
};

template <class T>
Routine awaitInto(Async<T> call, Outcome<T>* out) {
    try {
        out->value.emplace(co_await call);
    } catch (const std::exception& e) {
        out->error = e.what();
        out->thrown = std::current_exception();
    }
    out->done = true;
}

inline Routine awaitInto(Async<> call, Outcome<bool>* out) {
    try {
        co_await call;
        out->value = true;
    } catch (const std::exception& e) {
        out->error = e.what();
        out->thrown = std::current_exception();
    }
    out->done = true;
}

}  // namespace platform::services

// A scene whose frames the test steps until a condition holds (bounded in wall-clock time), and
// a varnel-services instance on free loopback ports with a ManualClock, over the in-memory
// store or a Redis that the test starts; on both ports over TLS after useTls().
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "platform/core/async.hpp"
#include "platform/core/scene.hpp"
#include "platform/services/services_address.hpp"
#include "server/core/memory_store.hpp"
#include "server/service.hpp"
#include "tests/server/service_fixture.hpp"
#include "tests/server/test_certificates.hpp"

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
    void TearDown() override {
        service.reset();
        if (certificates) std::filesystem::remove_all(certificates->folder);
    }
    void startService() { service = std::make_unique<::services::Service>(config, *store, clock); }
    // Before startService(): the service speaks TLS with a certificate of a throwaway authority
    // for localhost and 127.0.0.1, and `trust` trusts that authority.
    void useTls() {
        certificates = ::services::testing::makeTestCertificates();
        config.tlsCertificate = certificates->certFile;
        config.tlsKey = certificates->keyFile;
        trust.caFile = certificates->caFile;
    }
    std::string address() const {
        return (certificates ? "https://127.0.0.1:" : "http://127.0.0.1:") +
               std::to_string(service->httpPort());
    }

    // Awaits `call` to the end and returns its outcome.
    template <class T>
    auto await(Async<T> call);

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
    std::optional<::services::testing::TestCertificates> certificates;
    TlsTrust trust;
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

template <class T>
auto ServicesFixture::await(Async<T> call) {
    using Value = std::conditional_t<std::is_void_v<T>, bool, T>;
    Outcome<Value> out;
    scene.routines().start(awaitInto(std::move(call), &out), nullptr);
    EXPECT_TRUE(runUntil([&] { return out.done; })) << "no answer in time";
    return out;
}

}  // namespace platform::services

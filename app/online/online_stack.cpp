#include "app/online/online_stack.hpp"

#include <chrono>

#include "app/config_defaults.hpp"
#include "platform/core/async.hpp"

namespace varnel::app {

namespace {
// How long a started child may take to say that it serves.
constexpr std::chrono::seconds kStartWait{10};
}  // namespace

OnlineStack::OnlineStack(platform::WorkQueue& queue, platform::Log& log, std::string address,
                         std::string program, platform::services::RelayTiming timing,
                         platform::services::TlsTrust trust)
    : queue_(queue),
      log_(log),
      address_(std::move(address)),
      client_(queue, address_, {}, std::move(trust)),
      manager_(queue, transport_, timing, &log) {
    // Only this machine's default address is ours to serve.
    const std::string normal =
        address_.ends_with('/') ? address_.substr(0, address_.size() - 1) : address_;
    if (normal == defaults::kServicesAddress) program_ = std::move(program);
}

OnlineStack::~OnlineStack() {
    if (starter_.joinable()) starter_.join();
}

platform::Routine OnlineStack::EnsureService() {
    if (program_.empty() || child_ != nullptr || starter_.joinable()) co_return;
    try {
        if (client_.state() == platform::services::ServicesClient::State::Uninitialized)
            co_await client_.initialize();
    } catch (const std::exception& e) {
        log_.write(std::string("online services: ") + e.what());
        co_return;
    }
    if (co_await client_.probe()) co_return;

    const auto where = platform::services::parseServicesAddress(address_);
    if (!where) co_return;
    log_.write("online services: nothing answers at " + address_ + "; starting " + program_);
    // Started here, on the main thread, which lives as long as the game; the wait for it to
    // answer runs on a thread of its own so that no frame waits.
    std::string spawnMessage;
    std::shared_ptr<platform::services::LocalService> child =
        platform::services::LocalService::spawn(program_, where->host, where->port, spawnMessage);
    if (child == nullptr) {
        log_.write("online services: could not start varnel-services: " + spawnMessage);
        co_return;
    }
    platform::Completion<Start> done(queue_);
    starter_ = std::thread([done, child] {
        Start start;
        start.outcome = child->waitUntilServing(kStartWait, start.message);
        if (start.outcome == platform::services::LocalService::Started::Running)
            start.service = child;
        done.resolve(std::move(start));
    });
    Start start = co_await done.async();
    starter_.join();
    using Started = platform::services::LocalService::Started;
    if (start.outcome == Started::Running) {
        child_ = std::move(start.service);
        log_.write("online services: " + start.message);
    } else if (start.outcome == Started::PortTaken) {
        log_.write("online services: the port is taken; using the service that holds it");
    } else {
        log_.write("online services: could not start varnel-services: " + start.message);
    }
}

}  // namespace varnel::app

// The game's online services: the services client and the networking layer over the relay, in
// the session's interfaces. When the services address is this machine's default and nothing
// answers there at the start of an online attempt, varnel-services is started from beside the
// game as a child process (in memory, nothing written); when another program already holds the
// port, the game uses that one. The child ends when the game does.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "online/service_adapters.hpp"
#include "platform/core/log.hpp"
#include "platform/core/routine.hpp"
#include "platform/services/local_service.hpp"
#include "platform/services/network_manager.hpp"
#include "platform/services/services_client.hpp"

namespace varnel::app {

class OnlineStack {
  public:
    // `program` is the varnel-services to start when needed ("" never starts one); `trust` is
    // whom an https:// service and its TLS relay must prove themselves to.
    OnlineStack(platform::WorkQueue& queue, platform::Log& log, std::string address,
                std::string program, platform::services::RelayTiming timing = {},
                platform::services::TlsTrust trust = {});
    ~OnlineStack();
    OnlineStack(const OnlineStack&) = delete;
    OnlineStack& operator=(const OnlineStack&) = delete;

    online::OnlineServices& services() { return services_; }
    // The services client itself, for the other users of the services (house adverts).
    platform::services::ServicesClient& client() { return client_; }
    online::NetworkLayer& network() { return network_; }

    // Before an online attempt: makes sure a service answers at the address, starting the
    // child when the address is the default one and nothing answers. Never fails; what it did
    // goes to the log.
    platform::Routine EnsureService();
    // Drops the relay connection as a lost network would (it resumes on its own, after `away`
    // when that is longer than the retry interval).
    void cutConnectionForTest(std::chrono::milliseconds away = {}) {
        manager_.cutConnectionForTest(away);
    }
    // The child's process, or null when the game started none.
    const platform::services::LocalService* child() const { return child_.get(); }

  private:
    struct Start {
        std::shared_ptr<platform::services::LocalService> service;
        platform::services::LocalService::Started outcome;
        std::string message;
    };

    platform::WorkQueue& queue_;
    platform::Log& log_;
    std::string address_;
    std::string program_;
    platform::services::ServicesClient client_;
    online::ClientServices services_{client_};
    platform::services::RelayTransport transport_;
    platform::services::NetworkManager manager_;
    online::RelayNetwork network_{manager_, transport_};
    std::shared_ptr<platform::services::LocalService> child_;
    std::thread starter_;  // starts the child without holding a frame
};

}  // namespace varnel::app

// Devices for the session tests: each has its own scene, services client double, networking
// layer double and a session component that records what it reports.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/my_network_manager_base.hpp"
#include "platform/core/headless_runner.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "tests/online/fakes.hpp"

namespace varnel::online::testing {

using Event = MyNetworkManagerBase::NetworkEvents;

// The session control with its reports recorded.
class RecordingSession : public platform::ComponentOf<RecordingSession, MyNetworkManagerBase> {
  public:
    std::vector<Event> events;
    std::vector<std::string> joinCodes;
    std::vector<ClientId> disconnects;
    std::vector<std::pair<std::string, std::string>> received;  // message name and text
    bool greets = true;  // false: a host that stays silent, as one whose program has died

    // Registers handlers that record the text of every message "1" to "4".
    void RecordMessages();

  protected:
    // The host greets its opponent as the game does, so that the client hears from it.
    void NetworkEvent(NetworkEvents n) override {
        events.push_back(n);
        if (n == NetworkEvents::ServerConnected && greets) SendNetworkMessage("1", "");
    }
    void ShowJoinCode(const std::string& joinCode) override { joinCodes.push_back(joinCode); }
    void OnClientDisconnect(ClientId id) override {
        disconnects.push_back(id);
        OnLobbyLeft();
    }
};

struct Device {
    // The first sign-ins fail with `signInFailures`, in order.
    Device(FakeBackend& backend, FakeRelay& relay, const std::string& name,
           std::deque<ServiceFailure> signInFailures = {});
    // The session goes first, while the doubles it uses still exist.
    ~Device();

    platform::Log log{nullptr};
    platform::Scene scene{&log};
    platform::HeadlessRunner runner{scene, 1.0 / 60.0};
    FakeServices services;
    FakeNetwork network;
    RecordingSession* session = nullptr;
    // Real time as the routines see it: the frames' time unless a test sets it.
    std::optional<double> realTime;

    Event lastEvent() const {
        return session->events.empty() ? static_cast<Event>(-1) : session->events.back();
    }
};

// Two devices over one backend and relay, stepped together.
struct TwoDevices {
    FakeBackend backend;
    FakeRelay relay;
    Device a{backend, relay, "A"};
    Device b{backend, relay, "B"};

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            a.runner.step();
            b.runner.step();
        }
    }
    void runFor(double seconds) { step(static_cast<int>(seconds * 60.0)); }
    // Number of backend calls that contain `what`.
    int calls(const std::string& what) const;
};

}  // namespace varnel::online::testing

/*
 * Builds and tears down the simulated devices: construction wires a recording session to its
 * doubles and completes the first sign-in attempt, so tests start from there.
 */
#include "tests/online/session_fixture.hpp"

#include <algorithm>

namespace varnel::online::testing {

void RecordingSession::RecordMessages() {
    for (const char* name : {"1", "2", "3", "4"}) {
        // `name` is copied as a pointer to a string literal, so it outlives the loop; a payload
        // that yields no text is not recorded.
        messageHandlers.emplace_back(name, [this, name](ClientId, const std::string& payload) {
            if (auto text = GetMsgString(payload)) received.emplace_back(name, *text);
        });
    }
}

Device::Device(FakeBackend& backend, FakeRelay& relay, const std::string& name,
               std::deque<ServiceFailure> signInFailures)
    : services(backend, scene.workQueue(), name), network(relay, scene.workQueue()) {
    // Must precede Setup(), whose sign-in consumes these failures.
    services.failNext["SignInAnonymously"] = std::move(signInFailures);
    // Reads `realTime` at each call, so a test can set or advance it later.
    scene.routines().setRealClock([this] { return realTime ? *realTime : scene.clock().time(); });
    session = &scene.createObject("NetworkManager").addComponent<RecordingSession>();
    session->services = &services;
    session->network = &network;
    session->RecordMessages();
    runner.step();
    session->Setup();
    runner.step(3);  // the first sign-in completes
}

// Members die in reverse order, `network` and `services` before `scene`, so the session must be
// destroyed explicitly first.
Device::~Device() {
    scene.destroy(session->object());
    runner.step();
}

int TwoDevices::calls(const std::string& what) const {
    // Matches substrings: "B:RemovePlayer" counts that call by B whatever lobby id follows.
    return static_cast<int>(
        std::count_if(backend.calls.begin(), backend.calls.end(),
                      [&](const std::string& c) { return c.find(what) != std::string::npos; }));
}

}  // namespace varnel::online::testing

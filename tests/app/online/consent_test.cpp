// Nothing leaves the device before the player has accepted the privacy terms: a listener at the
// services address counts the connections the game makes.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "tests/app/menu/menu_table.hpp"

namespace varnel::app::testing {
namespace {

// A loopback listener that accepts without answering and counts what connected.
class Watcher {
  public:
    Watcher() {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(socket_, 8) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "no loopback listener";
        port_ = ntohs(address.sin_port);
    }
    ~Watcher() {
        for (int c : accepted_) ::close(c);
        ::close(socket_);
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Connections made so far.
    int connections() {
        for (int c; (c = ::accept(socket_, nullptr, nullptr)) >= 0;) accepted_.push_back(c);
        return static_cast<int>(accepted_.size());
    }

  private:
    int socket_ = -1;
    int port_ = 0;
    std::vector<int> accepted_;
};

// Runs `t`'s frames for `seconds` of real time, or until `done` holds.
bool RunFor(
    MenuTable& t, double seconds, const std::function<bool()>& done = [] { return false; }) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        t.runner.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

TEST(Consent, NothingLeavesTheDeviceBeforeAcceptAndSignInWaitsForAnOnlineMode) {
    Watcher service;
    MenuTable t("en", "", service.address());
    RunFor(t, 1.5);
    EXPECT_EQ(service.connections(), 0);
    EXPECT_FALSE(t.adverts.finishInitialise());  // no advert source started, so no load
    EXPECT_TRUE(t.adverts.unitIds.empty());
    EXPECT_FALSE(t.log.contains("Sign-in failed"));

    t.click("DialogButton2");
    RunFor(t, 0.2);
    EXPECT_TRUE(t.adverts.finishInitialise());  // adverts load as before, once consented
    RunFor(t, 0.2);
    EXPECT_EQ(t.adverts.unitIds.size(), 1u);
    RunFor(t, 1.0);
    EXPECT_EQ(service.connections(), 0);  // no sign-in until an online mode is chosen

    t.click("OptionButton1");
    t.click("OptionButton2");
    t.click("PlayButton");
    EXPECT_TRUE(RunFor(t, 10, [&] { return service.connections() > 0; }));
}

TEST(Consent, ConsentGivenInAnEarlierRunSignsInAtStart) {
    Watcher service;
    std::string folder;
    {
        MenuTable first("en", "", service.address());
        first.click("DialogButton2");
        folder = first.settingsFolder;
    }
    const int before = service.connections();
    MenuTable again("en", folder, service.address());
    EXPECT_TRUE(RunFor(again, 10, [&] { return service.connections() > before; }));
}

}  // namespace
}  // namespace varnel::app::testing

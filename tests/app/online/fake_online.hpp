// Two devices' doubles of the online services and the relay, for whole game scenes in one
// test: each table's doubles are made on its own scene, so frames decide when answers come.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/app/menu/menu_table.hpp"
#include "tests/online/fakes.hpp"

namespace varnel::app::testing {

namespace fakes = online::testing;

// The services doubles of two devices, made on each table's scene.
struct FakeOnline {
    fakes::FakeBackend backend;
    fakes::FakeRelay relay;
    std::unique_ptr<fakes::FakeServices> services[2];
    std::unique_ptr<fakes::FakeNetwork> network[2];

    MenuTable::WireOnline device(int i) {
        return [this, i](platform::Scene& scene, MenuSettings& settings) {
            services[i] = std::make_unique<fakes::FakeServices>(backend, scene.workQueue(),
                                                                i == 0 ? "A" : "B");
            network[i] = std::make_unique<fakes::FakeNetwork>(relay, scene.workQueue());
            settings.services = services[i].get();
            settings.network = network[i].get();
        };
    }
};

// Two whole game scenes, host A and client B, against those doubles, stepped frame by frame.
class TwoOnlineTables : public ::testing::Test {
  protected:
    // The relay doubles leave while both scenes, which they tell, are still there.
    ~TwoOnlineTables() override {
        for (auto& n : online.network) n->Shutdown();
    }
    // Runs both scenes' frames until `done`, at most `frames` of them.
    bool runUntil(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames && !done(); ++i) {
            a->runner.step();
            b->runner.step();
        }
        return done();
    }
    // Past the consent dialog to a private match under the player's name `name`.
    void Choose(MenuTable& t, const std::string& name) {
        t.click("DialogButton2");
        t.click("OptionButton1");
        t.click("OptionButton4");
        t.object("NameInput1").getComponent<platform::InputField>()->setText(name);
    }
    void PlayPrivate(MenuTable& t) {
        t.click("PlayButton");
        EXPECT_TRUE(t.device.answerReachability(true));
    }
    // B, named `name`, types the join code A shows and plays.
    void JoinAsB(const std::string& name) {
        Choose(*b, name);
        b->click("JoinCodeInput");
        for (char c : a->mainMenu().showJoinCode->text()) b->click(std::string("CodeKey") + c);
        b->click("CodeKeyDone");
        PlayPrivate(*b);
    }

    FakeOnline online;
    std::unique_ptr<MenuTable> a = std::make_unique<MenuTable>("en", "", "", online.device(0));
    std::unique_ptr<MenuTable> b = std::make_unique<MenuTable>("en", "", "", online.device(1));
};

}  // namespace varnel::app::testing

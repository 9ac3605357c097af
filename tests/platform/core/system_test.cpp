// The device's services as components reach them through the scene: the headless defaults, and
// a backend (here a fake) installed in their place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene.hpp"

namespace platform {
namespace {

// A backend that answers as a device in German with a browser and a network would.
class FakeSystem : public SystemServices {
  public:
    std::string deviceLanguage() override { return "de"; }
    std::string clipboardText() override { return clipboard; }
    bool setClipboardText(const std::string& text) override {
        clipboard = text;
        return true;
    }
    bool openWebAddress(const std::string& address) override {
        opened.push_back(address);
        return true;
    }
    void checkInternetReachable(WorkQueue& queue, std::function<void(bool)> answer) override {
        queue.post([answer] { answer(true); });
    }
    std::string launchAddress() override { return "varnel://join/ABC123"; }

    std::string clipboard = "1. e4 e5";
    std::vector<std::string> opened;
};

// A component that copies the clipboard to itself and opens the address it was given, as the
// privacy button and the 2D board's copy and paste do.
class Asker : public ComponentOf<Asker> {
  public:
    std::string language, pasted, address = "https://example.org/privacy";
    bool opened = false, reachable = false;

  protected:
    void onStart() override {
        SystemServices& system = scene().system();
        language = system.deviceLanguage();
        system.setClipboardText("copied " + system.clipboardText());
        pasted = system.clipboardText();
        opened = system.openWebAddress(address);
        system.checkInternetReachable(scene().workQueue(),
                                      [this](bool answer) { reachable = answer; });
    }
};

TEST(SystemServices, HeadlessDefaults) {
    Log log{nullptr};
    Scene scene{&log};
    Asker& asker = scene.createObject("Menu").addComponent<Asker>();
    asker.reachable = true;
    scene.step(0.1);
    EXPECT_EQ(asker.language, "en");
    EXPECT_EQ(asker.pasted, "copied ");  // the scene's own clipboard keeps what was put there
    EXPECT_EQ(scene.system().clipboardText(), "copied ");
    EXPECT_FALSE(asker.opened);
    EXPECT_FALSE(asker.reachable);
    EXPECT_EQ(scene.system().launchAddress(), "");
}

TEST(SystemServices, AnInstalledBackendAnswersUntilItIsRemoved) {
    Log log{nullptr};
    Scene scene{&log};
    FakeSystem fake;
    scene.setSystem(&fake);
    Asker& asker = scene.createObject("Menu").addComponent<Asker>();
    scene.step(0.1);
    EXPECT_EQ(asker.language, "de");
    EXPECT_EQ(asker.pasted, "copied 1. e4 e5");
    EXPECT_EQ(fake.clipboard, "copied 1. e4 e5");
    EXPECT_TRUE(asker.opened);
    EXPECT_EQ(fake.opened, std::vector<std::string>{"https://example.org/privacy"});
    EXPECT_TRUE(asker.reachable);
    EXPECT_EQ(scene.system().launchAddress(), "varnel://join/ABC123");

    scene.setSystem(nullptr);
    EXPECT_EQ(scene.system().deviceLanguage(), "en");
    EXPECT_EQ(scene.system().clipboardText(), "");  // the headless clipboard was never written
}

}  // namespace
}  // namespace platform

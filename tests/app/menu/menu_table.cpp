/*
 * Builds the game's table, match and menu in one headless scene and gives tests short ways to
 * click, look up objects and read the log. The constructor sets the scripted device and adverts on
 * the scene first, then wires the match, which owns the settings, then the menu, which borrows
 * them, and ends with one frame. Reachability questions are held in the device until a test
 * answers them, and the answer then travels through the scene's work queue. Teardown runs the
 * other way: the network lets go of its services before the online stack that owns them is
 * destroyed.
 */
#include "tests/app/menu/menu_table.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/data_files.hpp"
#include "platform/core/ui.hpp"
#include "platform/core/work_queue.hpp"

namespace varnel::app::testing {
namespace {

// Process id and counter together keep tables apart, within one process and between test programs
// running side by side: the first table of process 4711 gets varnel-menu-4711-1. Removing the
// folder clears what an earlier process with the same id may have left.
std::string newSettingsFolder() {
    static int next = 0;
    const auto folder = std::filesystem::temp_directory_path() /
                        ("varnel-menu-" + std::to_string(getpid()) + "-" + std::to_string(++next));
    std::filesystem::remove_all(folder);
    return folder.string();
}

// Searches depth first, the object itself before its children, without asking whether anything is
// active. Of several objects with one name the first in that order wins.
platform::SceneObject* findAny(platform::SceneObject& o, const std::string& name) {
    if (o.name() == name) return &o;
    for (platform::SceneObject* c : o.children())
        if (platform::SceneObject* found = findAny(*c, name)) return found;
    return nullptr;
}

}  // namespace

bool TestDevice::openWebAddress(const std::string& address) {
    // The address is recorded even when the browser is set to fail, so `opened` counts requests
    // and not successes.
    opened.push_back(address);
    return browserWorks;
}

void TestDevice::checkInternetReachable(platform::WorkQueue& queue,
                                        std::function<void(bool)> answer) {
    questions_.push_back({&queue, std::move(answer)});
}

bool TestDevice::answerReachability(bool reachable) {
    if (questions_.empty()) return false;
    // The question leaves the list before its answer is posted, so each one is answered once.
    Question q = std::move(questions_.front());
    questions_.erase(questions_.begin());
    // Posting instead of calling means the menu hears the answer only when the queue next runs, so
    // a test must step the scene after this.
    q.queue->post([answer = std::move(q.answer), reachable] { answer(reachable); });
    return true;
}

MenuTable::MenuTable(const std::string& language, std::string folder,
                     const std::string& servicesAddress, const WireOnline& wireOnline)
    : settingsFolder(folder.empty() ? newSettingsFolder() : std::move(folder)) {
    // Both are set before anything is wired, so code that asks the scene for them during start-up
    // meets the test's own.
    scene.setSystem(&device);
    scene.setAdverts(&adverts);
    table = buildGameScene(scene);
    match = wireMatch(scene, table, std::make_unique<platform::Settings>(settingsFolder, log));
    MenuSettings settings;
    settings.dataFolder = platform::DataFiles::defaultFolder().string();
    settings.language = language;
    settings.privacyAddress = "https://example.org/privacy";
    settings.advertUnitId = "1234/5678";
    settings.advertTestDevices = {"0123456789ABCDEF0123456789ABCDEF",
                                  "FEDCBA9876543210FEDCBA9876543210"};
    if (!servicesAddress.empty()) {
        // A relay connection that cannot come back is given up after 1.5 s rather than twenty.
        platform::services::RelayTiming timing;
        timing.pingInterval = std::chrono::milliseconds(200);
        timing.silenceLimit = std::chrono::milliseconds(5000);
        timing.resumeGrace = std::chrono::milliseconds(1500);
        timing.retryInterval = std::chrono::milliseconds(100);
        online = std::make_unique<OnlineStack>(scene.workQueue(), log, servicesAddress, "", timing);
        settings.services = &online->services();
        settings.network = &online->network();
    }
    // This runs last before the menu is wired, so what it writes into `settings` is what the menu
    // gets.
    if (wireOnline) wireOnline(scene, settings);
    menu = wireMenu(scene, *match.game, match.settings.get(), settings);
    runner.step();
}

// The order matters. The network drops its services while the online stack still exists. The
// scene's two pointers are cleared because `adverts` and `device` are declared after `scene` and
// so are destroyed before it.
MenuTable::~MenuTable() {
    network().ReleaseServices();
    online.reset();
    scene.setAdverts(nullptr);
    scene.setSystem(nullptr);
}

platform::SceneObject& MenuTable::object(const std::string& name) {
    for (platform::SceneObject* root : scene.roots())
        if (platform::SceneObject* found = findAny(*root, name)) return *found;
    // The failure is recorded without ending the test, so a valid reference is still needed: the
    // first root stands in.
    ADD_FAILURE() << "no object named " << name;
    return *scene.roots().front();
}

void MenuTable::click(const std::string& name) {
    EXPECT_TRUE(runner.click(name)) << name << " cannot be clicked";
}

bool MenuTable::logged(const std::string& line) const {
    for (const std::string& l : log.lines())
        if (l == line) return true;
    return false;
}

std::string MenuTable::textOf(const std::string& name) {
    auto* text = object(name).getComponent<platform::Text>();
    // The marker tells an object without a text component from one whose text is empty.
    return text != nullptr ? text->text() : "(no text)";
}

}  // namespace varnel::app::testing

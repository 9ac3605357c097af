// The game's whole scene (table, match, menu) headless, with its device and advert service
// under the test's control and its settings in a folder of its own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/match/match_scene.hpp"
#include "app/menu/menu_scene.hpp"
#include "app/online/online_stack.hpp"
#include "app/scene/game_scene.hpp"
#include "platform/core/headless_runner.hpp"
#include "platform/core/settings.hpp"

namespace varnel::app::testing {

// A device whose browser and reachability answers the test decides; reachability answers
// wait until the test gives them.
class TestDevice : public platform::HeadlessSystem {
  public:
    bool browserWorks = false;
    std::vector<std::string> opened;  // addresses the browser was asked to open
    bool openWebAddress(const std::string& address) override;
    void checkInternetReachable(platform::WorkQueue& queue,
                                std::function<void(bool)> answer) override;
    // Answers the oldest open reachability question; false when none is open.
    bool answerReachability(bool reachable);
    std::size_t openQuestions() const { return questions_.size(); }

  private:
    struct Question {
        platform::WorkQueue* queue;
        std::function<void(bool)> answer;
    };
    std::vector<Question> questions_;
};

struct MenuTable {
    // Builds the scene in `language` with its settings in `settingsFolder` (a fresh folder
    // when empty) and online play with the services at `servicesAddress` (none: online play
    // shows an error), then runs its first frame.
    // `wireOnline`, when given instead, hands the menu its services (doubles, say) made on the
    // table's scene.
    using WireOnline = std::function<void(platform::Scene&, MenuSettings&)>;
    explicit MenuTable(const std::string& language = "en", std::string settingsFolder = {},
                       const std::string& servicesAddress = {}, const WireOnline& wireOnline = {});
    ~MenuTable();

    platform::Log log{nullptr};
    platform::Scene scene{&log};
    platform::HeadlessRunner runner{scene, 1.0 / 60.0};
    platform::ScriptedAdverts adverts;
    TestDevice device;
    std::string settingsFolder;
    std::unique_ptr<OnlineStack> online;  // with a services address
    TableScene table;
    MatchScene match;
    MenuScene menu;

    game::Game& game() { return *match.game; }
    game::Menu& mainMenu() { return *menu.menu; }
    online::MyNetworkManager& network() { return *menu.networkManager; }
    platform::Settings& settings() { return *match.settings; }
    // The object of that name, shown or not; fails the test when there is none.
    platform::SceneObject& object(const std::string& name);
    bool shown(const std::string& name) { return scene.find(name) != nullptr; }
    // Clicks a control by name; fails the test when it cannot be clicked.
    void click(const std::string& name);
    // Whether the log holds a line equal to `line`.
    bool logged(const std::string& line) const;
    // The text of a text object.
    std::string textOf(const std::string& name);
};

}  // namespace varnel::app::testing

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/match/MatchLinks.h"
#include "game/menu/MenuLinks.h"
#include "platform/core/adverts.hpp"
#include "platform/core/component.hpp"

namespace varnel::game {
class Game;
class Localization;
class Menu;
}  // namespace varnel::game

namespace varnel::online {

// The online session's game side and the interstitial adverts between the menu and the match.
// This build has no online session yet: setting one up fails at once with "There was an
// error!" on the waiting panel. The advert part is complete.
class MyNetworkManager : public platform::ComponentOf<MyNetworkManager>,
                         public game::MatchSession,
                         public game::MenuSession {
  public:
    // How long a shown advert may take to come on screen before play goes on without it.
    static constexpr double kAdvertOpenTimeout = 5.0;

    std::string player1NameString;  // the host's name, once the names are exchanged
    std::string player2NameString;  // the client's name
    game::Menu* menuScript = nullptr;
    game::Game* gameScript = nullptr;
    game::Localization* localization = nullptr;
    std::string advertUnitId;                    // the interstitial unit (configuration)
    std::vector<std::string> advertTestDevices;  // devices served test adverts (configuration)
    bool go2Menu = false;    // after the advert: back to the menu (true) or start the match
    bool showingAd = false;  // an advert has been asked to show and its use has not ended
    std::shared_ptr<platform::Interstitial> interstitial;  // the loaded advert, or none

    // Shows the loaded advert if it can be shown; play goes on when it ends, or at once.
    void ShowInterstitial(bool toMenu) override;
    // Loads the next advert (after releasing the current one).
    void RequestInterstitial();
    // Releases the loaded advert.
    void DestroyInterstitial();
    // The advert was closed.
    void HandleOnAdClosed();
    // Where every use of an advert ends, exactly once: loads the next one and starts the match
    // or shows the menu.
    void ContinueAfterAd();

    // Whether the menu is shown.
    bool IsMenu() const;

    // The online session (none in this build).
    void StartProcess(bool isPrivate, const std::string& joinCode,
                      bool alreadyReauthenticated) override;
    const std::string& Player1NameString() const override { return player1NameString; }
    const std::string& Player2NameString() const override { return player2NameString; }
    bool IsServer() const override { return false; }
    void SendMove(const std::string& text) override;
    void OnLobbyLeft() override {}

  protected:
    void onStart() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;
    void onDestroy() override;

  private:
    platform::Routine OpenTimeout(std::uint64_t use);
    // Ends advert use `use` unless it has ended already.
    void EndUse(std::uint64_t use);
    void Log(const std::string& line);

    void ShowErrorMessage(const std::string& s);

    bool initialised_ = false;   // the advert service is ready for loads
    std::uint64_t request_ = 0;  // the latest load asked for; older answers are dropped
    std::uint64_t use_ = 0;      // the latest show; it ends once, while showingAd is set
    bool onScreen_ = false;      // the advert of use_ has opened: only its close ends the use
    std::vector<platform::Signal<>::Id> subscriptions_;  // opened, closed on `interstitial`
    platform::Signal<const std::string&>::Id failedSubscription_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for late service callbacks
};

}  // namespace varnel::online

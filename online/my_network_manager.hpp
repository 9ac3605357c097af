#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/match/MatchLinks.h"
#include "game/menu/MenuLinks.h"
#include "online/my_network_manager_base.hpp"
#include "platform/core/adverts.hpp"
#include "platform/core/component.hpp"
#include "platform/core/settings.hpp"

namespace varnel::game {
class Game;
class Localization;
class Menu;
}  // namespace varnel::game

namespace varnel::online {

// The online session's game side and the interstitial adverts between the menu and the match:
// the four messages of a match (the host's name, the client's name, a move, an emoji), the
// name exchange that starts the match on both devices, the network events shown on the menu's
// waiting panel, the end of the match when the opponent is lost, pausing and quitting.
//
// Whatever arrives from the other device is checked before it is used: "1" only on the client
// and "2" only on the host, each once per attempt and only before the match; moves and emoji
// only from the opponent during the match; names without control or direction characters.
class MyNetworkManager : public platform::ComponentOf<MyNetworkManager, MyNetworkManagerBase>,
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
    platform::Settings* settings = nullptr;  // this player's stored settings_keys::kPlayer1Name
    std::string playGameMsgId = "1";         // the host's name: start of play
    std::string playerNameMsgId = "2";       // the client's name
    std::string moveMsgId = "3";             // a move text
    std::string emojiMsgId = "4";            // an emoji number
    // Run before each online attempt, to make sure the services answer (may be empty).
    std::function<platform::Routine()> prepareServices;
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
    // Whether the player has accepted the privacy terms (always, without a settings store):
    // before that the game signs in nowhere and loads no advert.
    bool Consented() const;

    void StartProcess(bool isPrivate, const std::string& joinCode,
                      bool alreadyReauthenticated) override;
    void PrepareOnline(std::function<void()> ready) override;
    void EndOnlineAttempt() override;
    const std::string& Player1NameString() const override { return player1NameString; }
    const std::string& Player2NameString() const override { return player2NameString; }
    bool IsServer() const override;
    void SendMove(const std::string& text) override;
    void SendEmoji(int emojiIndex) override;
    // Closes the session and leaves the lobby; the emoji controls go with it.
    void OnLobbyLeft() override;

  protected:
    void NetworkEvent(NetworkEvents n) override;
    void OnClientDisconnect(ClientId clientId) override;
    void OnOpponentAway(bool away) override;
    void ShowJoinCode(const std::string& joinCode) override;
    void onStart() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;
    void onDestroy() override;

  private:
    platform::Routine OpenTimeout(std::uint64_t use);
    // Initialises the advert service once the player has consented.
    platform::Routine StartAdvertsOnConsent();
    // Ends advert use `use` unless it has ended already.
    void EndUse(std::uint64_t use);
    void OnRecievePlayGame(ClientId sender, const std::string& payload);
    void OnRecieveClientName(ClientId sender, const std::string& payload);
    void OnRecieveMove(ClientId sender, const std::string& payload);
    void OnRecieveEmoji(ClientId sender, const std::string& payload);
    // Whether a message from `sender` may be used now; logs the reason when not.
    bool Accepted(const std::string& msgId, ClientId sender, bool asHost, bool inMatch);
    void SetPlayerNames(const std::string& first, const std::string& second);
    // This player's stored name, or the empty text.
    std::string OwnName() const;
    void BeginMatch();
    // Ends the match with the opponent's leaving, or with this device's own lost connection.
    void LeaveGame(bool ownConnectionLost = false);
    void ShowErrorMessage(const std::string& s);
    std::string Text(const std::string& key) const;

    platform::Routine Prepare(std::function<void()> ready);
    std::uint64_t namesAttempt_ = 0;  // the attempt whose names have been exchanged
    bool hostedMatch_ = false;        // this device hosted the match that runs or ran

    bool initialised_ = false;        // the advert service is ready for loads
    bool loadFailureLogged_ = false;  // since the last advert that loaded: one line, not one a try
    std::uint64_t request_ = 0;       // the latest load asked for; older answers are dropped
    std::uint64_t use_ = 0;           // the latest show; it ends once, while showingAd is set
    bool onScreen_ = false;           // the advert of use_ has opened: only its close ends the use
    std::vector<platform::Signal<>::Id> subscriptions_;  // opened, closed on `interstitial`
    platform::Signal<const std::string&>::Id failedSubscription_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for late service callbacks
};

}  // namespace varnel::online

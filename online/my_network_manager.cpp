#include "online/my_network_manager.hpp"

#include "game/match/Game.h"
#include "game/menu/Menu.h"
#include "platform/core/scene.hpp"

namespace varnel::online {

namespace {
// The one message of the online set-up that is shown untranslated.
constexpr const char* kErrorMessage = "There was an error!";
}  // namespace

bool MyNetworkManager::IsMenu() const {
    return menuScript != nullptr && menuScript->IsShowing();
}

void MyNetworkManager::StartProcess(bool, const std::string&, bool) {
    Log("online play is not available in this build");
    ShowErrorMessage(kErrorMessage);
}

void MyNetworkManager::ShowErrorMessage(const std::string& s) {
    OnLobbyLeft();
    if (IsMenu()) menuScript->ShowMultiPlayerError(s);
}

void MyNetworkManager::SendMove(const std::string& text) {
    Log("no online session for the move " + text);
}

// Pausing means going to the background (a phone's home key or a call). While an advert is
// up nothing changes; otherwise a match is abandoned, or the menu goes back to the mode choice.
void MyNetworkManager::onApplicationPause(bool paused) {
    if (!paused || showingAd) return;
    if (!IsMenu())
        gameScript->BackButtonPressed();
    else
        menuScript->BackButtonPressed();
}

void MyNetworkManager::onApplicationQuit() {
    OnLobbyLeft();
    DestroyInterstitial();
}

void MyNetworkManager::onDestroy() {
    *alive_ = false;
    DestroyInterstitial();
}

void MyNetworkManager::Log(const std::string& line) {
    scene().log().write(line);
}

}  // namespace varnel::online

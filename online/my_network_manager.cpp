#include "online/my_network_manager.hpp"

#include "game/localization/Localization.h"
#include "game/match/Game.h"
#include "game/menu/Menu.h"
#include "online/message_texts.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/settings_keys.hpp"

namespace varnel::online {

namespace {
// The one message of the online set-up that is shown untranslated.
constexpr const char* kErrorMessage = "There was an error!";
}  // namespace

bool MyNetworkManager::IsMenu() const {
    return menuScript != nullptr && menuScript->IsShowing();
}

bool MyNetworkManager::Consented() const {
    return settings == nullptr || settings->has(platform::settings_keys::kHasConsent);
}

bool MyNetworkManager::IsServer() const {
    return network != nullptr && network->IsServer();
}

// Without a localization the key itself is shown, so the keys are written as readable English.
std::string MyNetworkManager::Text(const std::string& key) const {
    return localization != nullptr ? localization->GetTextValue(key) : key;
}

std::string MyNetworkManager::OwnName() const {
    return settings != nullptr ? settings->getText(platform::settings_keys::kPlayer1Name)
                               : std::string();
}

// ---- set-up -------------------------------------------------------------------------------

void MyNetworkManager::StartProcess(bool isPrivate, const std::string& joinCode,
                                    bool alreadyReauthenticated) {
    MyNetworkManagerBase::StartProcess(isPrivate, joinCode, alreadyReauthenticated);
}

// Without prepareServices, ready runs inside this call; otherwise it runs later from a routine, so
// a caller must cope with both. The routine takes ready by value because it outlives the call.
void MyNetworkManager::PrepareOnline(std::function<void()> ready) {
    if (!prepareServices) {
        ready();
        return;
    }
    startRoutine(Prepare(std::move(ready)));
}

platform::Routine MyNetworkManager::Prepare(std::function<void()> ready) {
    co_await prepareServices();
    ready();
}

// Without a live attempt this does nothing, so it can be called at a time when no set-up is
// running.
void MyNetworkManager::EndOnlineAttempt() {
    if (AttemptLive()) OnLobbyLeft();
}

void MyNetworkManager::NetworkEvent(NetworkEvents n) {
    switch (n) {
        case NetworkEvents::ServerConnected:
            menuScript->SetMessage(Text("connected"));
            SendNetworkMessage(playGameMsgId, OwnName());
            break;
        case NetworkEvents::WrongCode:
            ShowErrorMessage(Text("wrong code"));
            break;
        case NetworkEvents::ClientConnected:
            menuScript->SetMessage(Text("connected"));
            break;
        case NetworkEvents::Waiting:
            menuScript->SetMessage(Text("waiting for another player"));
            break;
        case NetworkEvents::ClearMessage:
            menuScript->SetMessage(std::string());
            break;
        case NetworkEvents::Searching:
            menuScript->SetMessage(Text("searching for players"));
            break;
        case NetworkEvents::NoConnection:
            menuScript->ShowNoConnection();
            break;
        case NetworkEvents::Error:
            ShowErrorMessage(kErrorMessage);
            break;
        case NetworkEvents::OtherVersion:
            ShowErrorMessage(Text("other version"));
            break;
    }
}

void MyNetworkManager::ShowJoinCode(const std::string& joinCode) {
    menuScript->ShowJoinCode(joinCode);
}

// ---- the name exchange --------------------------------------------------------------------

bool MyNetworkManager::Accepted(const std::string& msgId, ClientId sender, bool asHost,
                                bool inMatch) {
    // The reasons are tested from the general to the particular, and the first that applies is
    // logged. opponentId is 0 until a client has joined, so the host must also ask whether an
    // opponent is connected. The last test compares the phase: with attempt 5 running and
    // namesAttempt_ still 4, a name passes and a move is dropped; once BeginMatch has set
    // namesAttempt_ to 5, a move passes and a repeated name is dropped.
    std::string why;
    if (!AttemptLive())
        why = "no online session";
    else if (IsServer() != asHost)
        why = asHost ? "only the host takes it" : "only the client takes it";
    else if (sender != opponentId || (asHost && !OpponentConnected()))
        why = "not from the opponent";
    else if (inMatch != (namesAttempt_ == AttemptId()))
        why = inMatch ? "no match runs" : "the names have been exchanged";
    if (why.empty()) return true;
    Log("Dropped message " + msgId + ": " + why);
    return false;
}

void MyNetworkManager::OnRecievePlayGame(ClientId sender, const std::string& payload) {
    if (!Accepted(playGameMsgId, sender, false, false)) return;
    const std::optional<std::string> hostName = GetMsgString(payload);
    if (!hostName) return;
    SetPlayerNames(CleanName(*hostName), OwnName());
    // The host starts its match on this answer, so it is sent before the client turns to its own
    // match.
    SendNetworkMessage(playerNameMsgId, OwnName());
    BeginMatch();
}

void MyNetworkManager::OnRecieveClientName(ClientId sender, const std::string& payload) {
    if (!Accepted(playerNameMsgId, sender, true, false)) return;
    const std::optional<std::string> clientName = GetMsgString(payload);
    if (!clientName) return;
    SetPlayerNames(OwnName(), CleanName(*clientName));
    BeginMatch();
}

void MyNetworkManager::SetPlayerNames(const std::string& first, const std::string& second) {
    // A peer's name keeps the menu's limit too, whatever its game let through.
    const auto shown = [this](const std::string& full, const char* fallbackKey) {
        const std::string name = game::Menu::CutName(full);
        return name.empty() ? Text(fallbackKey)
                            : (localization != nullptr ? localization->JoinText(name) : name);
    };
    player1NameString = shown(first, "player 1");
    player2NameString = shown(second, "player 2");
}

void MyNetworkManager::BeginMatch() {
    // From this line Accepted takes moves and emoji of this attempt, so it comes before the menu
    // starts the game.
    namesAttempt_ = AttemptId();
    // The role is kept because LeaveGame needs it after OnLobbyLeft has shut the network down.
    hostedMatch_ = IsServer();
    menuScript->StartMultiplayerGame();
}

// ---- the match ----------------------------------------------------------------------------

void MyNetworkManager::SendMove(const std::string& text) {
    SendNetworkMessage(moveMsgId, text);
}

void MyNetworkManager::SendEmoji(int emojiIndex) {
    // The player's own emoji appears on side 0 only when it was sent, so this device does not show
    // one that was refused for sending; received ones go to side 1.
    if (SendNetworkMessage(emojiMsgId, std::to_string(emojiIndex)))
        gameScript->ShowEmoji(0, emojiIndex);
}

void MyNetworkManager::OnRecieveMove(ClientId sender, const std::string& payload) {
    // Both devices take moves, so passing IsServer() as the wanted role lets the role test succeed
    // on either.
    if (!Accepted(moveMsgId, sender, IsServer(), true)) return;
    if (const std::optional<std::string> text = GetMsgString(payload))
        gameScript->RecievedMultiplayerMove(*text);
}

void MyNetworkManager::OnRecieveEmoji(ClientId sender, const std::string& payload) {
    if (!Accepted(emojiMsgId, sender, IsServer(), true)) return;
    const std::optional<std::string> text = GetMsgString(payload);
    if (!text) return;
    const std::optional<int> index = ParseEmojiNumber(*text);
    // Two checks are needed: "12a" fails as a number, while "999" is a number and is dropped only
    // if the match has no such emoji.
    if (!index || !gameScript->HasEmoji(*index)) {
        Log("Dropped message " + emojiMsgId + ": no emoji " + *text);
        return;
    }
    gameScript->ShowEmoji(1, *index);
}

// ---- the end ------------------------------------------------------------------------------

void MyNetworkManager::OnClientDisconnect(ClientId) {
    const bool setUpUnderWay = AttemptLive() && namesAttempt_ != AttemptId();
    const bool ownConnectionLost = OwnConnectionLost();
    OnLobbyLeft();
    if (IsMenu()) {
        // Lost while the panel still waits: say so rather than leave it over a dead session.
        if (setUpUnderWay) menuScript->ShowMultiPlayerError(kErrorMessage);
    } else if (!gameScript->gameFinished) {
        LeaveGame(ownConnectionLost);
    }
}

// While the relay waits for the opponent to come back the table says so, so that the player
// knows the match has not hung; the notice goes when the opponent is back or the match ends.
void MyNetworkManager::OnOpponentAway(bool away) {
    if (IsMenu() || (away && gameScript->gameFinished)) return;
    gameScript->HoldNotice(away ? Text("opponent away") : std::string());
}

void MyNetworkManager::LeaveGame(bool ownConnectionLost) {
    if (IsMenu() || gameScript->gameFinished) return;
    // A device that was away too long (a closed laptop lid, a lost network) is the one dropped:
    // its opponent did not leave.
    if (ownConnectionLost) return gameScript->LeaveGame(Text("connection lost"));
    const std::string& opponent = hostedMatch_ ? player2NameString : player1NameString;
    gameScript->LeaveGame(opponent + " " + Text("left the game"));
}

void MyNetworkManager::OnLobbyLeft() {
    MyNetworkManagerBase::OnLobbyLeft();
    if (gameScript == nullptr) return;
    gameScript->EnableEmojis(false);
    gameScript->HoldNotice(std::string());  // with the session gone nobody is awaited
}

void MyNetworkManager::ShowErrorMessage(const std::string& s) {
    // The session is closed first, so the panel shows the error with no attempt running behind it.
    OnLobbyLeft();
    if (IsMenu()) menuScript->ShowMultiPlayerError(s);
}

// Pausing means going to the background (a phone's home key or a call). While an advert is
// up nothing changes; otherwise a match is abandoned, or the menu goes back to the mode choice
// and an online set-up under way ends with it.
void MyNetworkManager::onApplicationPause(bool paused) {
    if (!paused || showingAd) return;
    if (!IsMenu()) {
        gameScript->KeepMatch();  // a local match can be continued on the next start
        gameScript->BackButtonPressed();
    } else {
        EndOnlineAttempt();
        menuScript->BackButtonPressed();
    }
}

void MyNetworkManager::onApplicationQuit() {
    OnLobbyLeft();
    DestroyInterstitial();
}

// The flag is cleared first: advert callbacks share it and return on false before they touch this
// object. The base comes last because it lets go of the network and the services.
void MyNetworkManager::onDestroy() {
    *alive_ = false;
    DestroyInterstitial();
    MyNetworkManagerBase::onDestroy();
}

}  // namespace varnel::online

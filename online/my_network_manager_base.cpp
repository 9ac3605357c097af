#include "online/my_network_manager_base.hpp"

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>

#include "online/payload.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/version.hpp"

namespace varnel::online {

namespace {

// What a failure's message says, read as the session control reads it.
bool Says(const std::string& message, std::string_view what) {
    // The message alone is lowered, so the text looked for must be in lower case already:
    // "Unauthorized" matches kUnauthorized.
    std::string lower = message;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(what) != std::string::npos;
}

// These pieces of failure text choose what happens next: the first reports a missing connection,
// the other two allow one repeated sign-in. Searching and joining look for kUnauthorized, creating
// a lobby for kAuthentication.
constexpr std::string_view kNoHost = "destination host";
constexpr std::string_view kUnauthorized = "unauthorized";
constexpr std::string_view kAuthentication = "authentication";

// A failure of an awaited step: its message, which the failure rules of the set-up read, and
// its kind, which decides everywhere else.
struct Failure {
    std::string message;
    std::optional<FailureKind> kind;
    bool NoConnection() const { return kind && platform::services::isNoConnection(*kind); }
};
Failure Caught(const std::exception& e) {
    return {e.what(), KindOf(e)};
}

// An open match searches again at most this often when the lobby it found was taken.
constexpr int kMaxSearches = 2;
// How long an open match's client waits, once the relay let it in, for the host to speak: a
// live host speaks within a moment, a dead host's room stays open through the relay's grace.
constexpr double kHostAnswerSeconds = 3;
// The most lobbies a search asks for, and how many it asks for beyond the passed-over ones
// (for lobbies of builds with another protocol, which it skips too).
constexpr int kMaxSearchCount = 50;
constexpr int kSpareLobbies = 4;

}  // namespace

void MyNetworkManagerBase::Setup() {
    thisVersionNumber = std::string(platform::applicationVersion());
    if (services == nullptr || network == nullptr) return;
    authentication_ = std::make_shared<Authentication>(*services);
    if (signInAtStart) startRoutine(Login());
    network->onClientConnected = [this](ClientId id) { OnClientConnected(id); };
    network->onClientDisconnected = [this](ClientId id) { ClientDisconnected(id); };
    network->onServerStarted = [this] { OnServerStarted(); };
    network->onConnectionLost = [this] {
        if (AttemptLive()) attempt_->ownConnectionLost = true;
    };
    network->onPeerAway = [this](ClientId id, bool away) {
        if (OpponentConnected() && id == opponentId) OnOpponentAway(away);
    };
    subscribed_ = true;
}

// A failure here is only logged, because Process signs in again when there is still no sign-in at
// Play.
platform::Routine MyNetworkManagerBase::Login() {
    try {
        co_await authentication_->Login();
    } catch (const std::exception& e) {
        Log(std::string("Sign-in failed: ") + e.what());
    }
}

const MatchmakingService* MyNetworkManagerBase::Matchmaking() const {
    return attempt_ != nullptr ? attempt_->matchmaking.get() : nullptr;
}

std::shared_ptr<MatchmakingService> MyNetworkManagerBase::NewMatchmaking() {
    return std::make_shared<MatchmakingService>(*services, *authentication_, *network, *this,
                                                [this](const std::string& l) { Log(l); });
}

void MyNetworkManagerBase::Raise(const AttemptRef& a, NetworkEvents n) {
    // An event for an attempt that has ended is swallowed, so callers can raise one after a wait
    // without a test of their own.
    if (Live(a)) NetworkEvent(n);
}

// ---- set-up -------------------------------------------------------------------------------

void MyNetworkManagerBase::StartProcess(bool lan, const std::string& lobbyCode,
                                        bool reauthenticated) {
    if (AttemptLive()) OnLobbyLeft();  // a new attempt ends the one before
    isLan = lan;
    code = lobbyCode;
    // A client leaves this at 0, the id it sends to and accepts messages from; a host replaces it
    // when the opponent connects.
    opponentId = 0;
    attempt_ = std::make_shared<Attempt>();
    // A fresh number keeps the names exchanged in an earlier attempt from counting for this one.
    attempt_->id = ++lastAttempt_;
    attempt_->isLan = lan;
    attempt_->code = lobbyCode;
    if (authentication_ == nullptr) {
        Log("No online services in this program");
        Raise(attempt_, NetworkEvents::Error);
        return;
    }
    attempt_->matchmaking = NewMatchmaking();
    startRoutine(Process(attempt_, reauthenticated));
}

void MyNetworkManagerBase::RestartProcessAfterLogin() {
    // Passing true stops a second refusal from leading to yet another sign-in. The code is handed
    // over as a reference to the member itself, which works because OnLobbyLeft does not change
    // it.
    StartProcess(isLan, code, true);
}

platform::Routine MyNetworkManagerBase::Process(AttemptRef a, bool reauthenticated) {
    Raise(a, a->isLan ? NetworkEvents::ClearMessage : NetworkEvents::Searching);
    // The first sign-in fails when the service starts only at Play (this machine's own, say):
    // sign in before the lobby calls rather than send them without a token.
    if (!services->IsSignedIn()) {
        bool signedIn = false;
        co_await SignIn(a, "Sign-in failed: ", signedIn);
        // SignIn has already reported the failure, or the attempt has ended, so there is nothing
        // left to tell.
        if (!signedIn) co_return;
    }
    // A private match is hosted when no code was given and joined when there is one; an open match
    // goes through the search.
    if (a->isLan) {
        if (a->code.empty())
            co_await CreateLobby(a, true, reauthenticated);
        else
            co_await JoinLobby(a, true, "", a->code, reauthenticated);
        co_return;
    }
    co_await Search(a, reauthenticated);
}

platform::Routine MyNetworkManagerBase::Search(AttemptRef a, bool reauthenticated) {
    ++a->searches;
    std::vector<Lobby> lobbies;
    std::string failure;
    try {
        co_await a->matchmaking->GetLobbies(thisVersionNumber, SearchCount(*a), lobbies);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!Live(a)) co_return;
    // The set-up's rules read the failure's text: the services client words it for them.
    if (failure.empty()) {
        if (const Lobby* found = FirstJoinable(*a, lobbies))
            co_await JoinLobby(a, false, found->id, a->code, reauthenticated);
        else
            co_await CreateLobby(a, false, reauthenticated);
        co_return;
    }
    Log(failure);
    if (Says(failure, kNoHost)) {
        Raise(a, NetworkEvents::NoConnection);
    } else if (Says(failure, kUnauthorized) && !reauthenticated) {
        co_await Reauthenticate(a);
    } else {
        Raise(a, NetworkEvents::Error);
    }
}

platform::Routine MyNetworkManagerBase::CreateLobby(AttemptRef a, bool lan, bool reauthenticated) {
    std::string lobbyCode;
    std::optional<Failure> failure;
    try {
        co_await a->matchmaking->CreateLobbyWithAllocation(thisVersionNumber, lan, lobbyCode);
    } catch (const std::exception& e) {
        failure = Caught(e);
    }
    if (!Live(a)) co_return;
    if (!failure && !network->StartHost())
        failure = Failure{"the networking layer did not start", std::nullopt};
    if (failure) {
        Log("Creating a lobby failed: " + failure->message);
        if (Says(failure->message, kAuthentication) && !reauthenticated) {
            co_await Reauthenticate(a);
        } else {
            Raise(a, failure->NoConnection() ? NetworkEvents::NoConnection : NetworkEvents::Error);
        }
        co_return;
    }
    startRoutine(WatchLayer(a));
    if (!lan) startRoutine(WatchForOlderLobby(a));
    // A host still alone in a lobby the service has let go would wait for nobody: say so.
    a->matchmaking->LobbyLost.add([this, weak = std::weak_ptr<Attempt>(a)] {
        const AttemptRef lost = weak.lock();
        if (lost != nullptr && Live(lost) && !lost->connected) {
            Log("The lobby was lost while waiting for another player");
            Raise(lost, NetworkEvents::Error);
        }
    });
    Raise(a, NetworkEvents::Waiting);
    if (lan) ShowJoinCode(lobbyCode);
}

platform::Routine MyNetworkManagerBase::JoinLobby(AttemptRef a, bool lan, std::string lobbyId,
                                                  std::string lobbyCode, bool reauthenticated) {
    std::optional<Failure> failure;
    bool otherVersion = false;
    try {
        co_await a->matchmaking->JoinLobbyWithAllocation(lan, lobbyId, lobbyCode,
                                                         thisVersionNumber);
    } catch (const OtherVersion& e) {
        failure = Caught(e);
        otherVersion = true;
    } catch (const std::exception& e) {
        failure = Caught(e);
    }
    if (!Live(a)) co_return;
    if (failure) {
        Log("Joining a lobby failed: " + failure->message);
        if (otherVersion) {
            Raise(a, NetworkEvents::OtherVersion);
        } else if (Says(failure->message, kUnauthorized) && !reauthenticated) {
            co_await Reauthenticate(a);
        } else if (failure->NoConnection()) {
            Raise(a, NetworkEvents::NoConnection);
        } else if (!lan && a->searches < kMaxSearches) {
            // Another device took the open lobby first: leave what was joined and look again.
            LeaveForAnother(a);
            Raise(a, NetworkEvents::Searching);
            co_await Search(a, reauthenticated);
        } else if (!lan) {
            LeaveForAnother(a);
            co_await CreateLobby(a, false, reauthenticated);
        } else {
            Raise(a, NetworkEvents::WrongCode);
        }
        co_return;
    }
    if (!network->StartClient()) {
        Log("Joining a lobby failed: the networking layer did not start");
        Raise(a, NetworkEvents::Error);
        co_return;
    }
    a->joinedLobby = lobbyId;
    startRoutine(WatchLayer(a));
    if (!lan) startRoutine(AwaitHost(a));
    // Registered now, so that nothing the host sends after the welcome goes unheard; the
    // welcome itself is reported by OnClientConnected.
    OnServerStarted();
}

platform::Routine MyNetworkManagerBase::AwaitHost(AttemptRef a) {
    const int run = a->layerRun;
    co_await platform::waitRealSeconds(kHostAnswerSeconds);
    if (Live(a) && a->layerRun == run && !a->heardFromHost) PassOver(a, "The host did not answer");
}

platform::Routine MyNetworkManagerBase::WatchForOlderLobby(AttemptRef a) {
    const int run = a->layerRun;
    const std::string own = a->matchmaking->CurrentLobby()->id;
    for (;;) {
        co_await platform::waitRealSeconds(MatchmakingService::LobbyRefreshRate);
        if (!Live(a) || a->connected || a->layerRun != run) co_return;
        std::vector<Lobby> lobbies;
        try {
            co_await a->matchmaking->GetLobbies(thisVersionNumber, SearchCount(*a), lobbies);
        } catch (const std::exception& e) {
            Log(std::string("Looking for an older lobby failed: ") + e.what());
            continue;
        }
        if (!Live(a) || a->connected || a->layerRun != run) co_return;
        // The oldest open lobby is this one, or one that the younger host moves into; the
        // service orders them the same way for everybody, so exactly one of two hosts moves.
        const Lobby* oldest = FirstJoinable(*a, lobbies);
        if (oldest == nullptr || oldest->id == own) continue;
        const std::string older = oldest->id;
        Log("An older open lobby waits: leaving lobby " + own + " to join it");
        LeaveForAnother(a);
        co_await JoinLobby(a, false, older, a->code, false);
        co_return;
    }
}

const Lobby* MyNetworkManagerBase::FirstJoinable(const Attempt& a,
                                                 const std::vector<Lobby>& lobbies) const {
    for (const Lobby& l : lobbies)
        if (std::find(a.passedOver.begin(), a.passedOver.end(), l.id) == a.passedOver.end() &&
            MatchmakingService::SameProtocol(l, thisVersionNumber))
            return &l;
    return nullptr;
}

int MyNetworkManagerBase::SearchCount(const Attempt& a) {
    return std::min(kMaxSearchCount, 1 + kSpareLobbies + static_cast<int>(a.passedOver.size()));
}

void MyNetworkManagerBase::LeaveForAnother(const AttemptRef& a) {
    ++a->layerRun;
    if (network->IsListening()) network->Shutdown();
    a->connected = a->heardFromHost = false;
    a->joinedLobby.clear();
    startRoutine(LeaveLobby(std::exchange(a->matchmaking, NewMatchmaking())));
}

void MyNetworkManagerBase::PassOver(const AttemptRef& a, const std::string& why) {
    Log(why + ": leaving lobby " + a->joinedLobby + " and searching again");
    a->passedOver.push_back(a->joinedLobby);
    LeaveForAnother(a);
    startRoutine(Search(a, false));
}

platform::Routine MyNetworkManagerBase::SignIn(AttemptRef a, std::string logPrefix,
                                               bool& signedIn) {
    std::optional<Failure> failure;
    try {
        co_await authentication_->Login();
    } catch (const std::exception& e) {
        failure = Caught(e);
    }
    if (!Live(a)) co_return;
    if (failure) {
        Log(logPrefix + failure->message);
        Raise(a, failure->NoConnection() ? NetworkEvents::NoConnection : NetworkEvents::Error);
        co_return;
    }
    signedIn = true;
}

platform::Routine MyNetworkManagerBase::Reauthenticate(AttemptRef a) {
    bool signedIn = false;
    co_await SignIn(a, "Repeated sign-in failed: ", signedIn);
    // The restart replaces the current attempt, so it must not happen for one that has ended;
    // SignIn leaves signedIn false in that case.
    if (signedIn) RestartProcessAfterLogin();
}

platform::Routine MyNetworkManagerBase::WatchLayer(AttemptRef a) {
    constexpr double kWatchInterval = 0.5;
    const int run = a->layerRun;
    while (Live(a) && a->layerRun == run) {
        co_await platform::waitRealSeconds(kWatchInterval);
        if (Live(a) && a->layerRun == run && !network->IsListening()) {
            Log("The relay connection has ended");
            OnClientDisconnect(opponentId);
            co_return;
        }
    }
}

// ---- connections --------------------------------------------------------------------------

void MyNetworkManagerBase::OnServerStarted() {
    // Each handler is captured as a copy of its own: clang 14 (clang-tidy) cannot capture a
    // structured binding.
    for (const auto& [name, handler] : messageHandlers)
        network->RegisterNamedMessageHandler(
            name, [this, handle = handler](ClientId from, const std::string& payload) {
                if (AttemptLive() && !network->IsServer() && !attempt_->heardFromHost) {
                    attempt_->heardFromHost = true;
                    // An open match's client counts as connected once its host has spoken.
                    if (!attempt_->isLan) Raise(attempt_, NetworkEvents::ClientConnected);
                }
                handle(from, payload);
            });
}

void MyNetworkManagerBase::OnClientConnected(ClientId clientId) {
    if (!AttemptLive() || attempt_->connected) return;
    if (!network->IsServer()) {
        // The relay has welcomed this client: only now is it connected. Before, the relay may
        // still refuse it (the room is full, or its host has gone). In an open match the host
        // must speak too (see OnServerStarted): a dead host's room welcomes during its grace.
        attempt_->connected = true;
        if (attempt_->isLan) Raise(attempt_, NetworkEvents::ClientConnected);
        return;
    }
    if (network->ConnectedClientsIds().size() != 2) return;
    attempt_->connected = true;
    opponentId = clientId;
    startRoutine(LockLobby(attempt_));
}

platform::Routine MyNetworkManagerBase::LockLobby(AttemptRef a) {
    co_await a->matchmaking->LockLobby();
    // Raised after the lock has been tried, which is why the host's name goes out no earlier. The
    // attempt may have ended meanwhile, and Raise then drops the event.
    Raise(a, NetworkEvents::ServerConnected);
}

void MyNetworkManagerBase::ClientDisconnected(ClientId clientId) {
    // On the host only the opponent's going counts; a refused third device is no loss.
    if (network->IsServer() && clientId != opponentId) {
        Log("Client " + std::to_string(clientId) + " left; not the opponent");
        return;
    }
    // An open match's client refused by the relay (its host has gone) can look elsewhere.
    if (AttemptLive() && !attempt_->isLan && !attempt_->joinedLobby.empty() &&
        !attempt_->heardFromHost) {
        PassOver(attempt_, "The relay refused the join");
        return;
    }
    OnClientDisconnect(clientId);
}

// ---- ending -------------------------------------------------------------------------------

void MyNetworkManagerBase::OnLobbyLeft() {
    // Detached before Shutdown, so a callback that comes during it finds no attempt, and a nested
    // call of this method stops at the null test below. Calling it again later is harmless for the
    // same reason.
    AttemptRef a = std::exchange(attempt_, nullptr);
    if (network != nullptr && network->IsListening()) network->Shutdown();
    if (a == nullptr || a->ended) return;
    a->ended = true;
    // The routine holds the matchmaking itself, so leaving goes on after the attempt has been let
    // go.
    if (a->matchmaking != nullptr) startRoutine(LeaveLobby(a->matchmaking));
}

platform::Routine MyNetworkManagerBase::LeaveLobby(
    std::shared_ptr<MatchmakingService> matchmaking) {
    co_await matchmaking->LeaveLobby();
    matchmaking->ResetStatics();
}

// ---- messages -----------------------------------------------------------------------------

bool MyNetworkManagerBase::SendNetworkMessage(const std::string& msgId, const std::string& msg) {
    // The false result tells the caller that nothing was sent; SendEmoji relies on it to decide
    // whether to show the emoji here.
    if (network == nullptr || !network->IsListening() || !AttemptLive()) {
        Log("No online session: message " + msgId + " not sent");
        return false;
    }
    if (!network->SendNamedMessage(msgId, opponentId, EncodePayload(msg))) {
        Log("Message " + msgId + " could not be sent");
        return false;
    }
    return true;
}

// An empty result means the payload could not be decoded and has been logged, so handlers simply
// return; an empty text is a valid result and differs from it.
std::optional<std::string> MyNetworkManagerBase::GetMsgString(const std::string& payload) {
    std::string error;
    std::optional<std::string> text = DecodePayload(payload, error);
    if (!text) Log("Dropped a message: " + error);
    return text;
}

void MyNetworkManagerBase::ReleaseServices() {
    stopAllRoutines();
    if (subscribed_ && network != nullptr) {
        network->onClientConnected = nullptr;
        network->onClientDisconnected = nullptr;
        network->onServerStarted = nullptr;
        network->onConnectionLost = nullptr;
        network->onPeerAway = nullptr;
        for (const auto& entry : messageHandlers)
            network->UnregisterNamedMessageHandler(entry.first);
    }
    subscribed_ = false;
    attempt_.reset();
    authentication_.reset();
    services = nullptr;
    network = nullptr;
}

void MyNetworkManagerBase::onDestroy() {
    ReleaseServices();
}

void MyNetworkManagerBase::Log(const std::string& line) {
    scene().log().write(line);
}

}  // namespace varnel::online

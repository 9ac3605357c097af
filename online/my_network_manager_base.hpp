// The online session between two devices: decides whether this device hosts a lobby or joins
// one, starts the networking layer as host or client, tracks the opponent, locks the lobby once
// both players are there, reports every step as a network event, and carries text messages
// between the devices as named messages. It knows nothing of chess or of the menu: the derived
// component gives the events and messages their meaning.
//
// Every online attempt (one Play, or its repeat after a fresh sign-in) has an identity. When an
// attempt ends or a new one begins, the answers and events of the old one are dropped and its
// lobby is left, so two attempts never mix.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "online/authentication.hpp"
#include "online/matchmaking_service.hpp"
#include "online/service_ports.hpp"
#include "platform/core/component.hpp"

namespace varnel::online {

class MyNetworkManagerBase : public platform::Component {
  public:
    enum class NetworkEvents : std::int32_t {
        ServerConnected = 0,  // host: the opponent has connected and the lobby is locked
        WrongCode = 1,        // joining the lobby failed
        ClientConnected = 2,  // this device has joined and the relay has welcomed it as client
        Waiting = 3,          // this device hosts a lobby and waits
        ClearMessage = 4,     // private match: clear the progress message
        Searching = 5,        // open match: the lobby search has begun
        NoConnection = 6,     // the services cannot be reached
        Error = 7,            // the set-up failed otherwise
        OtherVersion = 8,     // the lobby joined by code is of a build that cannot play this one
    };
    using ClientId = NetworkLayer::ClientId;
    // A named-message handler: the sender and the raw payload.
    using MessageHandler = std::function<void(ClientId sender, const std::string& payload)>;

    std::string thisVersionNumber;  // written into hosted lobbies, filters the search
    bool isLan = false;             // the current attempt is a private match
    std::string code;               // the lobby code typed by a joining player, or empty
    ClientId opponentId = 0;        // the peer messages go to; the host is 0
    std::vector<std::pair<std::string, MessageHandler>> messageHandlers;  // in registration order

    // Whether Setup signs in at once; the game clears it while the player has not consented,
    // so that nothing leaves the device before that (the first online attempt signs in then).
    bool signInAtStart = true;

    // The services and the networking layer; set before Setup, outlive this component.
    OnlineServices* services = nullptr;
    NetworkLayer* network = nullptr;

    // Reads the version, starts the first sign-in (see signInAtStart) and subscribes to the
    // networking layer. Without
    // services (a program built or started without them) every attempt fails with Error.
    void Setup();
    // Begins an online attempt, ending the one before: a private match hosts (empty `code`) or
    // joins by `code`; an open match joins the lobby the search finds or hosts one. A device
    // not signed in yet signs in first.
    void StartProcess(bool isLan, const std::string& code, bool reauthenticated);
    // Repeats the current attempt after a fresh sign-in.
    void RestartProcessAfterLogin();
    // Ends the attempt: the networking layer shuts down and the lobby is left.
    virtual void OnLobbyLeft();
    // Sends `msg` as the named message `msgId` to the opponent. With no live session nothing is
    // sent and the log says so; false then.
    bool SendNetworkMessage(const std::string& msgId, const std::string& msg);
    // The text of a received payload; nothing (logged) when it is malformed.
    std::optional<std::string> GetMsgString(const std::string& payload);

    // Lets go of the services and the networking layer before they go (the program's end):
    // the routines stop, the layer's callbacks and the message handlers are removed.
    void ReleaseServices();

    // Whether an attempt is under way (from StartProcess to OnLobbyLeft).
    bool AttemptLive() const { return attempt_ != nullptr && !attempt_->ended; }
    // The identity of the attempt under way; 0 when none is.
    std::uint64_t AttemptId() const { return AttemptLive() ? attempt_->id : 0; }
    // Whether the opponent is connected in the attempt under way (on a client: the relay has
    // welcomed it into the host's room).
    bool OpponentConnected() const { return AttemptLive() && attempt_->connected; }
    // Whether this device's own relay connection ended for good in the attempt under way
    // (refused on its return, or the relay gone): then it was this device that was dropped.
    bool OwnConnectionLost() const { return AttemptLive() && attempt_->ownConnectionLost; }
    const Authentication* Auth() const { return authentication_.get(); }
    // The lobby matchmaking of the current attempt, if any.
    const MatchmakingService* Matchmaking() const;

  protected:
    MyNetworkManagerBase() = default;
    MyNetworkManagerBase(const MyNetworkManagerBase&) = default;

    virtual void NetworkEvent(NetworkEvents) {}
    virtual void OnClientDisconnect(ClientId) {}
    // The opponent's connection dropped (`away`) or resumed; a drop not resumed in time ends
    // in OnClientDisconnect.
    virtual void OnOpponentAway(bool /*away*/) {}
    virtual void ShowJoinCode(const std::string&) {}
    void onDestroy() override;
    void Log(const std::string& line);

  private:
    struct Attempt {
        std::uint64_t id = 0;
        bool isLan = false;
        std::string code;
        std::shared_ptr<MatchmakingService> matchmaking;
        int searches = 0;                // lobby searches made by this open match
        bool connected = false;          // host: the opponent has connected; client: welcomed
        bool heardFromHost = false;      // client: a message of the host has arrived
        bool ownConnectionLost = false;  // this device's relay connection ended for good
        int layerRun = 0;  // bumps whenever this attempt stops the layer to move to another lobby
        std::string joinedLobby;              // client: the lobby joined, once joined
        std::vector<std::string> passedOver;  // open match: lobbies not to try again
        bool ended = false;
    };
    using AttemptRef = std::shared_ptr<Attempt>;

    bool Live(const AttemptRef& a) const { return a == attempt_ && !a->ended; }
    void Raise(const AttemptRef& a, NetworkEvents n);
    std::shared_ptr<MatchmakingService> NewMatchmaking();

    platform::Routine Login();
    platform::Routine Process(AttemptRef a, bool reauthenticated);
    platform::Routine Search(AttemptRef a, bool reauthenticated);
    platform::Routine CreateLobby(AttemptRef a, bool isLan, bool reauthenticated);
    platform::Routine JoinLobby(AttemptRef a, bool isLan, std::string lobbyId,
                                std::string lobbyCode, bool reauthenticated);
    // Signs in, or waits for the sign-in under way; `signedIn` tells whether it worked. A
    // failure is logged after `logPrefix` and reported as NoConnection or Error.
    platform::Routine SignIn(AttemptRef a, std::string logPrefix, bool& signedIn);
    platform::Routine Reauthenticate(AttemptRef a);
    platform::Routine LockLobby(AttemptRef a);
    // Notices a networking layer that stopped by itself (a relay connection lost for good while
    // no peer was there to report it) and treats it as a disconnect.
    platform::Routine WatchLayer(AttemptRef a);
    // An open match's host looks for an older open lobby at each refresh and moves into it, so
    // that two players who pressed Play together do not both wait for ever.
    platform::Routine WatchForOlderLobby(AttemptRef a);
    // An open match's client gives the host a moment to speak after the relay let it in.
    platform::Routine AwaitHost(AttemptRef a);
    // The first lobby of `lobbies` this open match may join; none when there is none.
    const Lobby* FirstJoinable(const Attempt& a, const std::vector<Lobby>& lobbies) const;
    // How many lobbies a search asks for, so that the passed-over ones and those of another
    // protocol cannot hide the rest.
    static int SearchCount(const Attempt& a);
    // Stops the layer and leaves the lobby of `a`, which goes on under a fresh matchmaking.
    void LeaveForAnother(const AttemptRef& a);
    // An open match's client whose host turned out dead: that lobby is passed over, the search
    // starts again.
    void PassOver(const AttemptRef& a, const std::string& why);
    static platform::Routine LeaveLobby(std::shared_ptr<MatchmakingService> matchmaking);
    void OnServerStarted();
    void OnClientConnected(ClientId clientId);
    void ClientDisconnected(ClientId clientId);

    std::shared_ptr<Authentication> authentication_;
    AttemptRef attempt_;
    std::uint64_t lastAttempt_ = 0;
    bool subscribed_ = false;
};

}  // namespace varnel::online

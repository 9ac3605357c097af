// Lobby matchmaking for one online attempt: finds an open lobby, opens one with a relay
// allocation, joins one by identifier or code, keeps a hosted lobby alive, re-reads it, locks
// it once the opponent is there, and leaves it. Each attempt has its own instance, so a late
// answer for an attempt that has ended touches nothing of the next one: the instance leaves
// whatever lobby such an answer brings.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "online/authentication.hpp"
#include "online/service_ports.hpp"
#include "platform/core/component.hpp"
#include "platform/core/signal.hpp"

namespace varnel::online {

// A lobby of a build that cannot play this one (another version text or protocol number).
class OtherVersion : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class MatchmakingService : public std::enable_shared_from_this<MatchmakingService> {
  public:
    static constexpr int HeartbeatInterval = 15;  // seconds between keep-alive pings
    static constexpr int LobbyRefreshRate = 2;    // seconds between re-reads of the lobby
    // Waits before each retry of a failed keep-alive or re-read: the last retry comes 13 s after
    // the failure, inside the 30 s the service keeps a lobby without a ping.
    static constexpr double RetryDelays[] = {1, 2, 4, 6};

    using LogLine = std::function<void(const std::string&)>;

    // `owner` runs the keep-alive and refresh loops; `transport` is given the relay data.
    MatchmakingService(OnlineServices& services, Authentication& authentication,
                       NetworkLayer& transport, platform::Component& owner, LogLine log);

    // At most `count` unlocked lobbies of `version` whose host is still alone, oldest first (by
    // creation time, then identifier), into `lobbies`.
    platform::Routine GetLobbies(std::string version, int count, std::vector<Lobby>& lobbies);
    // Opens the lobby "Match" with a relay allocation; its lobby code goes into `lobbyCode`.
    platform::Routine CreateLobbyWithAllocation(std::string version, bool isLan,
                                                std::string& lobbyCode);
    // Joins by `lobbyCode` (isLan) or by `lobbyId`, then the relay allocation of the lobby.
    // Fails with OtherVersion, the lobby joined, when it is not of `version` and this
    // protocol.
    platform::Routine JoinLobbyWithAllocation(bool isLan, std::string lobbyId,
                                              std::string lobbyCode, std::string version);
    // Whether a lobby was opened by a build that can play this one (its public data says so).
    static bool SameProtocol(const Lobby& lobby, const std::string& version);
    // Locks the lobby; a failure is logged as "Failed closing lobby: ...".
    platform::Routine LockLobby();
    // Stops the loops and leaves the lobby: the host deletes it, a client removes himself. A
    // lobby the service has closed already counts as left; another failure is logged and the
    // lobby forgotten all the same.
    platform::Routine LeaveLobby();
    // Forgets the lobby without telling the service.
    void ResetStatics();
    // Free places of the current lobby; -1 without one.
    int GetAvailableSlots() const;
    const std::optional<Lobby>& CurrentLobby() const { return _currentLobby; }
    // Whether LeaveLobby has run: nothing this instance does touches the transport again.
    bool Closed() const { return closed_; }

    platform::Signal<const Lobby&> CurrentLobbyRefreshed;
    // The lobby could no longer be kept alive or read, retries and all: the service has most
    // likely let it go, and its code leads nowhere.
    platform::Signal<> LobbyLost;

  private:
    using CancelSource = std::shared_ptr<bool>;  // true once cancelled
    static platform::Routine Heartbeat(std::shared_ptr<MatchmakingService> self);
    static platform::Routine PeriodicallyRefreshLobby(std::shared_ptr<MatchmakingService> self);
    // The host deletes `lobby`, a client removes himself; a failure is logged, unless the
    // service says the player is no longer in the lobby.
    platform::Routine Leave(Lobby lobby);

    OnlineServices& services_;
    Authentication& authentication_;
    NetworkLayer& transport_;
    platform::Component& owner_;
    LogLine log_;
    std::optional<Lobby> _currentLobby;
    CancelSource _heartbeatSource;
    CancelSource _updateLobbySource;
    bool closed_ = false;
};

}  // namespace varnel::online

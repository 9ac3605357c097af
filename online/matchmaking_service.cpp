/*
 * Creates or joins a two-player lobby, passes its relay data to the transport and looks after the
 * lobby until it is left. LeaveLobby can run while another routine awaits the service, which is
 * why closed_ or a cancel flag is tested again before an answered lobby is stored in
 * _currentLobby. The creator sends heartbeats and both sides refresh the lobby; these routines
 * hold a shared pointer that keeps the service alive while they wait.
 */
#include "online/matchmaking_service.hpp"

#include <exception>

#include "online/protocol.hpp"

namespace varnel::online {

namespace {
constexpr const char* kLobbyName = "Match";
constexpr int kMaxPlayers = 2;

// Leaving a lobby the service no longer has, or no longer has the player in: it was closed (the
// other player left, the match ended) or has timed out, or the player was removed. Leaving is
// done.
bool AlreadyLeft(const std::exception& failure) {
    return KindOf(failure) == FailureKind::NotFound;
}
}  // namespace

MatchmakingService::MatchmakingService(OnlineServices& services, Authentication& authentication,
                                       NetworkLayer& transport, platform::Component& owner,
                                       LogLine log)
    : services_(services),
      authentication_(authentication),
      transport_(transport),
      owner_(owner),
      log_(std::move(log)) {}

platform::Routine MatchmakingService::GetLobbies(std::string version, int count,
                                                 std::vector<Lobby>& lobbies) {
    std::vector<LobbyFilter> filters;
    filters.push_back({LobbyFilter::Field::AvailableSlots, "1"});
    filters.push_back({LobbyFilter::Field::IsLocked, "0"});
    // The query narrows by version alone; the protocol number is compared by SameProtocol.
    filters.push_back({LobbyFilter::Field::Index1, version});
    lobbies = co_await services_.QueryLobbies(count, filters);
}

platform::Routine MatchmakingService::CreateLobbyWithAllocation(std::string version, bool isLan,
                                                                std::string& lobbyCode) {
    // The relay place comes first, because its join code has to be in the lobby's data from the
    // start; the joining side reads it there under "j".
    const RelayAllocation place = co_await services_.CreateAllocation(kMaxPlayers);
    const std::string joinCode = co_await services_.GetJoinCode(place.allocationId);
    NewLobby lobby;
    lobby.name = kLobbyName;
    lobby.maxPlayers = kMaxPlayers;
    lobby.isPrivate = isLan;
    lobby.data["j"] = {joinCode, false, false};
    lobby.data["v"] = {version, true, true};
    lobby.data["p"] = {std::to_string(kProtocolNumber), true, false};
    Lobby created = co_await services_.CreateLobby(lobby);
    // LeaveLobby ran while the lobby was being created and found no _currentLobby to leave, so the
    // new lobby is left here; lobbyCode stays untouched.
    if (closed_) {
        log_("Leaving lobby " + created.id + " of an attempt that has ended");
        co_await Leave(std::move(created));
        co_return;
    }
    // Stored before the two routines start, as their loops end when there is no current lobby.
    _currentLobby = std::move(created);
    transport_.SetRelayData(place, true);
    auto self = shared_from_this();
    owner_.startRoutine(Heartbeat(self));
    owner_.startRoutine(PeriodicallyRefreshLobby(self));
    lobbyCode = _currentLobby->lobbyCode;
}

bool MatchmakingService::SameProtocol(const Lobby& lobby, const std::string& version) {
    // A missing entry gives an empty optional, which equals no string, so a lobby lacking either
    // entry counts as another version.
    return lobby.dataValue("v") == version &&
           lobby.dataValue("p") == std::to_string(kProtocolNumber);
}

platform::Routine MatchmakingService::JoinLobbyWithAllocation(bool isLan, std::string lobbyId,
                                                              std::string lobbyCode,
                                                              std::string version) {
    platform::Async<Lobby> joining =
        isLan ? services_.JoinLobbyByCode(lobbyCode) : services_.JoinLobbyById(lobbyId);
    Lobby joined = co_await joining;
    if (closed_) {
        log_("Leaving lobby " + joined.id + " of an attempt that has ended");
        co_await Leave(std::move(joined));
        co_return;
    }
    // Kept before the checks that throw, so that LeaveLobby can still leave a lobby that was
    // refused.
    _currentLobby = joined;
    if (!SameProtocol(joined, version))
        throw OtherVersion("the lobby is of version " + joined.dataValue("v").value_or("?") +
                           ", protocol " + joined.dataValue("p").value_or("?"));
    const std::optional<std::string> joinCode = joined.dataValue("j");
    if (!joinCode) throw std::runtime_error("the lobby has no relay join code");
    const RelayAllocation place = co_await services_.JoinAllocation(*joinCode);
    if (closed_) co_return;  // LeaveLobby has left the lobby meanwhile
    transport_.SetRelayData(place, false);
    owner_.startRoutine(PeriodicallyRefreshLobby(shared_from_this()));
}

platform::Routine MatchmakingService::Leave(Lobby lobby) {
    try {
        // The host deletes the lobby; another player only removes itself. Service failures end
        // here, so LeaveLobby goes on to forget the lobby either way.
        if (lobby.hostId == authentication_.PlayerId())
            co_await services_.DeleteLobby(lobby.id);
        else
            co_await services_.RemovePlayer(lobby.id, authentication_.PlayerId());
    } catch (const std::exception& e) {
        if (!AlreadyLeft(e)) log_(std::string("Failed leaving lobby: ") + e.what());
    }
}

platform::Routine MatchmakingService::Heartbeat(std::shared_ptr<MatchmakingService> self) {
    // The flag is shared: LeaveLobby sets it through the member, and this routine reads it through
    // its own pointer.
    const CancelSource source = self->_heartbeatSource = std::make_shared<bool>(false);
    while (!*source && self->_currentLobby) {
        const std::string id = self->_currentLobby->id;
        bool sent = false;
        // Sends once, plus once for each retry delay: with three delays, attempts 0 to 3 run and
        // the fourth failure emits LobbyLost. The wait stands outside the catch block because C++
        // forbids co_await in a handler.
        for (std::size_t attempt = 0; !sent; ++attempt) {
            try {
                co_await self->services_.SendHeartbeat(id);
                sent = true;
            } catch (const std::exception& e) {
                self->log_(std::string("Lobby keep-alive failed: ") + e.what());
            }
            if (sent) break;
            if (attempt == std::size(RetryDelays)) {
                self->log_("Lobby keep-alive given up");
                self->LobbyLost.emit();
                co_return;
            }
            co_await platform::waitRealSeconds(RetryDelays[attempt]);
            if (*source || !self->_currentLobby) co_return;
        }
        co_await platform::waitRealSeconds(HeartbeatInterval);
    }
}

platform::Routine MatchmakingService::PeriodicallyRefreshLobby(
    std::shared_ptr<MatchmakingService> self) {
    const CancelSource source = self->_updateLobbySource = std::make_shared<bool>(false);
    co_await platform::waitRealSeconds(LobbyRefreshRate);
    std::size_t failures = 0;
    while (!*source && self->_currentLobby) {
        std::optional<Lobby> lobby;
        try {
            lobby = co_await self->services_.GetLobby(self->_currentLobby->id);
        } catch (const std::exception& e) {
            self->log_(std::string("Lobby refresh failed: ") + e.what());
        }
        // Left while the answer was on its way: the lobby stays forgotten.
        if (*source) co_return;
        if (lobby) {
            failures = 0;
            self->_currentLobby = *lobby;
            self->CurrentLobbyRefreshed.emit(*lobby);
            co_await platform::waitRealSeconds(LobbyRefreshRate);
        } else if (failures == std::size(RetryDelays)) {
            self->log_("Lobby refresh given up");
            self->LobbyLost.emit();
            co_return;
        } else {
            // The count of failures in a row picks the next delay; one good answer sets it back to
            // 0.
            co_await platform::waitRealSeconds(RetryDelays[failures++]);
        }
    }
}

platform::Routine MatchmakingService::LockLobby() {
    if (!_currentLobby) co_return;
    try {
        Lobby locked = co_await services_.UpdateLobby(_currentLobby->id, true);
        // An answer that comes after LeaveLobby must not bring the lobby back.
        if (!closed_) _currentLobby = std::move(locked);
    } catch (const std::exception& e) {
        log_(std::string("Failed closing lobby: ") + e.what());
    }
}

platform::Routine MatchmakingService::LeaveLobby() {
    // Set first, so that a creation or join still waiting for its lobby leaves it on return.
    // _currentLobby is emptied only after the service has answered.
    closed_ = true;
    if (_heartbeatSource) *_heartbeatSource = true;
    if (_updateLobbySource) *_updateLobbySource = true;
    if (!_currentLobby) co_return;
    co_await Leave(*_currentLobby);
    _currentLobby.reset();
}

void MatchmakingService::ResetStatics() {
    // Forgets the lobby on this side only; the service is not told, unlike in LeaveLobby.
    _currentLobby.reset();
}

int MatchmakingService::GetAvailableSlots() const {
    // The value -1 means no lobby, as distinct from 0, a full one.
    return _currentLobby ? _currentLobby->availableSlots : -1;
}

}  // namespace varnel::online

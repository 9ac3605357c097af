// What the online session needs from the platform's services, as two small interfaces: the
// sign-in, lobby and relay calls of the services client, and the networking layer over the
// relay. The program plugs in the platform's own (service_adapters.hpp); tests plug in doubles
// that can fail on demand.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/async.hpp"
#include "platform/services/records.hpp"
#include "platform/services/service_failure.hpp"

namespace varnel::online {

using platform::services::FailureKind;
using platform::services::Lobby;
using platform::services::LobbyFilter;
using platform::services::NewLobby;
using platform::services::RelayAllocation;
using platform::services::ServiceFailure;

// The kind of a failure of the services; nothing for a failure of another origin.
inline std::optional<FailureKind> KindOf(const std::exception& e) {
    const auto* failure = dynamic_cast<const ServiceFailure*>(&e);
    return failure != nullptr ? std::optional(failure->kind()) : std::nullopt;
}

// Sign-in, lobbies and relay allocations. Calls are made on the main thread and complete there;
// failures arrive as ServiceFailure, whose kind tells what happened and whose message holds the
// words the session's failure rules look for (service_failure.hpp).
class OnlineServices {
  public:
    virtual ~OnlineServices() = default;

    virtual bool IsInitialized() const = 0;
    virtual platform::Async<> Initialize() = 0;
    virtual bool IsSignedIn() const = 0;
    virtual std::string PlayerId() const = 0;
    virtual platform::Async<> SignInAnonymously() = 0;

    virtual platform::Async<std::vector<Lobby>> QueryLobbies(
        int count, const std::vector<LobbyFilter>& filters) = 0;
    virtual platform::Async<Lobby> CreateLobby(const NewLobby& lobby) = 0;
    virtual platform::Async<Lobby> JoinLobbyByCode(const std::string& lobbyCode) = 0;
    virtual platform::Async<Lobby> JoinLobbyById(const std::string& lobbyId) = 0;
    virtual platform::Async<Lobby> GetLobby(const std::string& lobbyId) = 0;
    virtual platform::Async<> SendHeartbeat(const std::string& lobbyId) = 0;
    virtual platform::Async<Lobby> UpdateLobby(const std::string& lobbyId, bool isLocked) = 0;
    virtual platform::Async<> DeleteLobby(const std::string& lobbyId) = 0;
    virtual platform::Async<> RemovePlayer(const std::string& lobbyId,
                                           const std::string& playerId) = 0;

    // A relay place for a host and `clients` clients; its join code; a client's place.
    virtual platform::Async<RelayAllocation> CreateAllocation(int clients) = 0;
    virtual platform::Async<std::string> GetJoinCode(const std::string& allocationId) = 0;
    virtual platform::Async<RelayAllocation> JoinAllocation(const std::string& joinCode) = 0;
};

// The client/host networking layer over the relay transport. Callbacks and message handlers run
// on the main thread. Client identifiers: the host is 0, clients count up from 1.
class NetworkLayer {
  public:
    using ClientId = std::uint64_t;
    using MessageHandler = std::function<void(ClientId sender, const std::string& payload)>;

    virtual ~NetworkLayer() = default;

    // The relay data the next StartHost or StartClient connects with.
    virtual void SetRelayData(const RelayAllocation& place, bool asHost) = 0;
    virtual bool StartHost() = 0;
    virtual bool StartClient() = 0;
    // Leaves the relay; queued messages still go out.
    virtual void Shutdown() = 0;
    // Whether the layer is started (as host or client).
    virtual bool IsListening() const = 0;
    virtual bool IsServer() const = 0;
    // On the host: itself (0) and every connected client.
    virtual std::vector<ClientId> ConnectedClientsIds() const = 0;

    virtual void RegisterNamedMessageHandler(const std::string& name, MessageHandler handler) = 0;
    virtual void UnregisterNamedMessageHandler(const std::string& name) = 0;
    // Sends reliably and in order; false when no session is live.
    virtual bool SendNamedMessage(const std::string& name, ClientId to,
                                  const std::string& payload) = 0;

    // On the host: a client has connected. On a client: the relay has welcomed it (its own id).
    std::function<void(ClientId)> onClientConnected;
    std::function<void(ClientId)> onClientDisconnected;  // also: the connection to the host ended
    std::function<void()> onServerStarted;
    // This device's own relay connection ended for good; the disconnects follow.
    std::function<void()> onConnectionLost;
    // A peer's connection dropped (`away`) or came back; on a client the peer is the host.
    std::function<void(ClientId, bool away)> onPeerAway;
};

}  // namespace varnel::online

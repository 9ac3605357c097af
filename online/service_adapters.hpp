// The session's two interfaces over the platform's own services client and networking layer.
#pragma once

#include "online/service_ports.hpp"
#include "platform/services/network_manager.hpp"
#include "platform/services/services_client.hpp"

namespace varnel::online {

// Keeps nothing but the reference, so the client must outlive it. The asynchronous calls return
// the client's Async untouched: a failure stored in it is rethrown where it is awaited. Await each
// result once, since await_resume moves the value out of the shared state.
class ClientServices : public OnlineServices {
  public:
    explicit ClientServices(platform::services::ServicesClient& client) : client_(client) {}

    bool IsInitialized() const override;
    platform::Async<> Initialize() override { return client_.initialize(); }
    bool IsSignedIn() const override { return client_.isSignedIn(); }
    std::string PlayerId() const override { return client_.playerId(); }
    platform::Async<> SignInAnonymously() override { return client_.signInAnonymously(); }
    platform::Async<std::vector<Lobby>> QueryLobbies(
        int count, const std::vector<LobbyFilter>& filters) override {
        return client_.queryLobbies(count, filters);
    }
    platform::Async<Lobby> CreateLobby(const NewLobby& lobby) override {
        return client_.createLobby(lobby);
    }
    platform::Async<Lobby> JoinLobbyByCode(const std::string& lobbyCode) override {
        return client_.joinLobbyByCode(lobbyCode);
    }
    platform::Async<Lobby> JoinLobbyById(const std::string& lobbyId) override {
        return client_.joinLobbyById(lobbyId);
    }
    platform::Async<Lobby> GetLobby(const std::string& lobbyId) override {
        return client_.getLobby(lobbyId);
    }
    platform::Async<> SendHeartbeat(const std::string& lobbyId) override {
        return client_.sendHeartbeat(lobbyId);
    }
    platform::Async<Lobby> UpdateLobby(const std::string& lobbyId, bool isLocked) override {
        return client_.updateLobby(lobbyId, isLocked);
    }
    platform::Async<> DeleteLobby(const std::string& lobbyId) override {
        return client_.deleteLobby(lobbyId);
    }
    platform::Async<> RemovePlayer(const std::string& lobbyId,
                                   const std::string& playerId) override {
        return client_.removePlayer(lobbyId, playerId);
    }
    // `clients` leaves out the host: a session for 4 players passes 3.
    platform::Async<RelayAllocation> CreateAllocation(int clients) override {
        return client_.createAllocation(clients);
    }
    // Takes the id of an allocation, not of a lobby; the code it yields is what a client passes to
    // JoinAllocation to get its own place.
    platform::Async<std::string> GetJoinCode(const std::string& allocationId) override {
        return client_.getJoinCode(allocationId);
    }
    platform::Async<RelayAllocation> JoinAllocation(const std::string& joinCode) override {
        return client_.joinAllocation(joinCode);
    }

  private:
    platform::services::ServicesClient& client_;
};

// Keeps no record of whether a host or client is running: IsListening and IsServer ask the manager
// each time, so they cannot drift from its state.
class RelayNetwork : public NetworkLayer {
  public:
    // The session's messages are at most 4 + 61 bytes; the writer has room to spare.
    static constexpr std::size_t kWriterCapacity = 1100;

    RelayNetwork(platform::services::NetworkManager& manager,
                 platform::services::RelayTransport& transport);
    ~RelayNetwork() override;
    // A copy would hold the same signal ids and remove them a second time, while the subscribed
    // lambdas would still point at the original.
    RelayNetwork(const RelayNetwork&) = delete;
    RelayNetwork& operator=(const RelayNetwork&) = delete;

    void SetRelayData(const RelayAllocation& place, bool asHost) override;
    // Takes no relay data itself, so SetRelayData(place, true) has to come first; StartClient
    // needs the same call with false.
    bool StartHost() override { return manager_.startHost(); }
    bool StartClient() override { return manager_.startClient(); }
    void Shutdown() override;
    // SendNamedMessage makes the same test, so a send tried while this is false returns false.
    bool IsListening() const override { return manager_.isRunning(); }
    bool IsServer() const override { return manager_.isServer(); }
    // Returned by value, so a caller can loop over the list while disconnects change the manager's
    // own.
    std::vector<ClientId> ConnectedClientsIds() const override {
        return manager_.connectedClientIds();
    }
    void RegisterNamedMessageHandler(const std::string& name, MessageHandler handler) override;
    // The destructor does not do this for named handlers, so call it before anything the handler
    // captured goes away.
    void UnregisterNamedMessageHandler(const std::string& name) override {
        manager_.unregisterNamedMessageHandler(name);
    }
    bool SendNamedMessage(const std::string& name, ClientId to,
                          const std::string& payload) override;

  private:
    platform::services::NetworkManager& manager_;
    platform::services::RelayTransport& transport_;
    // The connect id, then the disconnect id; the destructor picks them by index, so the order
    // here and in the constructor must match.
    std::vector<platform::Signal<std::uint64_t>::Id> connectionIds_;
    // The 0 is a placeholder: the constructor body overwrites it and the two ids below before the
    // destructor reads them.
    platform::Signal<>::Id startedId_ = 0;
    platform::Signal<const std::string&>::Id lostId_ = 0;
    platform::Signal<std::uint64_t, bool>::Id awayId_ = 0;
};

}  // namespace varnel::online

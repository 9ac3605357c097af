// Doubles of the online services and the networking layer for the session tests: one in-memory
// backend and one in-memory relay that several devices (each with its own scene) share, with
// failures that a test forces call by call.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "online/service_ports.hpp"
#include "platform/core/work_queue.hpp"

namespace varnel::online::testing {

// Failures worded as the services client words them.
ServiceFailure NoHost();  // nothing listens at the service's address
ServiceFailure Refused(int status, const std::string& text = "");

// The lobby, sign-in and relay state shared by the devices of a test.
struct FakeBackend {
    std::map<std::string, Lobby> lobbies;       // by identifier, as the service holds them
    std::map<std::string, std::string> relays;  // join code to allocation identifier
    int nextId = 0;
    std::vector<std::string> calls;  // "Device:Call lobby" of every call, in order
};

class FakeServices : public OnlineServices {
  public:
    FakeServices(FakeBackend& backend, platform::WorkQueue& queue, std::string device)
        : backend_(backend), queue_(queue), device_(std::move(device)) {}

    // The next calls of `call` ("CreateLobby", "JoinLobbyByCode", ...) fail with these.
    std::map<std::string, std::deque<ServiceFailure>> failNext;
    // Calls of `call` that never complete (until the test resolves them with `release`).
    std::set<std::string> hold;
    std::deque<std::function<void()>> held;
    void release() {
        auto work = std::move(held.front());
        held.pop_front();
        work();
    }
    // The token is refused from now on, as after a restart of the services.
    void forgetToken() { signedIn_ = false; }
    int signIns = 0;

    bool IsInitialized() const override { return initialized_; }
    platform::Async<> Initialize() override;
    bool IsSignedIn() const override { return signedIn_; }
    std::string PlayerId() const override { return "player-" + device_; }
    platform::Async<> SignInAnonymously() override;
    platform::Async<std::vector<Lobby>> QueryLobbies(
        int count, const std::vector<LobbyFilter>& filters) override;
    platform::Async<Lobby> CreateLobby(const NewLobby& lobby) override;
    platform::Async<Lobby> JoinLobbyByCode(const std::string& lobbyCode) override;
    platform::Async<Lobby> JoinLobbyById(const std::string& lobbyId) override;
    platform::Async<Lobby> GetLobby(const std::string& lobbyId) override;
    platform::Async<> SendHeartbeat(const std::string& lobbyId) override;
    platform::Async<Lobby> UpdateLobby(const std::string& lobbyId, bool isLocked) override;
    platform::Async<> DeleteLobby(const std::string& lobbyId) override;
    platform::Async<> RemovePlayer(const std::string& lobbyId,
                                   const std::string& playerId) override;
    platform::Async<RelayAllocation> CreateAllocation(int clients) override;
    platform::Async<std::string> GetJoinCode(const std::string& allocationId) override;
    platform::Async<RelayAllocation> JoinAllocation(const std::string& joinCode) override;

  private:
    // Runs `work` as the service would answer: in a later frame, failing as forced.
    template <class T, class Work>
    platform::Async<T> answer(const std::string& call, const std::string& about, Work work);
    Lobby seenBy(const Lobby& lobby) const;
    bool isMember(const Lobby& lobby) const;
    Lobby join(Lobby& lobby);

    FakeBackend& backend_;
    platform::WorkQueue& queue_;
    std::string device_;
    bool initialized_ = false;
    bool signedIn_ = false;
};

class FakeRelay;

class FakeNetwork : public NetworkLayer {
  public:
    FakeNetwork(FakeRelay& relay, platform::WorkQueue& queue) : relay_(relay), queue_(queue) {}
    ~FakeNetwork() override;

    void SetRelayData(const RelayAllocation& place, bool asHost) override;
    bool StartHost() override;
    bool StartClient() override;
    void Shutdown() override;
    bool IsListening() const override { return listening_; }
    bool IsServer() const override { return listening_ && host_; }
    std::vector<ClientId> ConnectedClientsIds() const override;
    void RegisterNamedMessageHandler(const std::string& name, MessageHandler handler) override;
    void UnregisterNamedMessageHandler(const std::string& name) override;
    bool SendNamedMessage(const std::string& name, ClientId to,
                          const std::string& payload) override;

    // Delivers a message as if `from` had sent it (for malformed payloads).
    void deliver(ClientId from, const std::string& name, const std::string& payload);
    // The connection is lost, as when the other device's program ends.
    void drop();
    // This device's own connection ends for good, as when the relay refuses its return after a
    // long freeze: it hears so, then that the other side is gone.
    void loseConnection();

    std::vector<std::pair<std::string, std::string>> sent;  // name and payload, in order
    std::string room;                                       // the allocation it connects to

  private:
    friend class FakeRelay;
    FakeRelay& relay_;
    platform::WorkQueue& queue_;
    bool host_ = false;
    bool listening_ = false;
    std::vector<ClientId> clients_;  // on the host: connected clients
    ClientId ownId_ = 0;
    std::map<std::string, MessageHandler> handlers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Rooms of host and clients by allocation; connects and carries messages between them.
class FakeRelay {
  public:
    // How many clients a room takes besides the host (a relay allocation for 2 holds 1).
    int capacity = 1;

  private:
    friend class FakeNetwork;
    struct Room {
        FakeNetwork* host = nullptr;
        std::map<NetworkLayer::ClientId, FakeNetwork*> clients;
        NetworkLayer::ClientId nextClient = 1;
    };
    std::map<std::string, Room> rooms_;
};

}  // namespace varnel::online::testing

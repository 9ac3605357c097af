// The game's client of varnel-services: sign-in, lobbies and relay allocations. Every call
// returns at once with an awaitable that completes on the main thread (through the scene's work
// queue); the requests run one after another on a worker thread.
//
// Failures arrive as a ServiceFailure (service_failure.hpp): its kind, the HTTP status, the
// service's error code, and a message. A failed sign-in's message begins
// "authentication failed: ". A 401 also forgets the token, so that isSignedIn() turns false and a
// new sign-in really signs in again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/async.hpp"
#include "platform/services/http_worker.hpp"
#include "platform/services/records.hpp"
#include "platform/services/service_failure.hpp"
#include "platform/services/services_address.hpp"

namespace platform::services {

class ServicesClient {
  public:
    enum class State { Uninitialized, Initializing, Initialized };

    // `address` as http://HOST[:PORT] or https://HOST[:PORT]; an https service (and the TLS
    // relay it hands out) must prove itself to `trust`, or the call fails as Insecure and nothing
    // is sent. Main thread only, like everything below.
    ServicesClient(WorkQueue& queue, const std::string& address, HttpTimeouts timeouts = {},
                   TlsTrust trust = {});

    State state() const { return state_; }
    // Checks the address; fails with a message naming it when it is not one of those forms.
    Async<> initialize();

    bool isSignedIn() const { return !session_->token.empty(); }
    // The identifier of the last successful sign-in; empty before.
    const std::string& playerId() const { return session_->playerId; }
    Async<> signInAnonymously();

    Async<std::vector<Lobby>> queryLobbies(int count, const std::vector<LobbyFilter>& filters);
    Async<Lobby> createLobby(const NewLobby& lobby);
    Async<Lobby> joinLobbyByCode(const std::string& lobbyCode);
    Async<Lobby> joinLobbyById(const std::string& lobbyId);
    Async<Lobby> getLobby(const std::string& lobbyId);
    Async<> sendHeartbeat(const std::string& lobbyId);
    Async<Lobby> updateLobby(const std::string& lobbyId, bool isLocked);
    Async<> deleteLobby(const std::string& lobbyId);
    Async<> removePlayer(const std::string& lobbyId, const std::string& playerId);

    // A room on the relay for `clients` clients besides the host.
    Async<RelayAllocation> createAllocation(int clients);
    Async<std::string> getJoinCode(const std::string& allocationId);
    Async<RelayAllocation> joinAllocation(const std::string& joinCode);

    // One house advert for the unit, its texts in `language` where the service has them; no
    // token needed.
    Async<AdvertOffer> getAdvert(const std::string& unitId, const std::string& deviceId,
                                 const std::vector<std::string>& testDevices,
                                 const std::string& language);
    // The bytes at a path of the service (an advert's picture).
    Async<std::string> fetchBytes(const std::string& path);

    // Whether the services answer at all (true for any HTTP answer).
    Async<bool> probe();

  private:
    struct Session {
        std::string token;
        std::string playerId;
    };
    template <class T, class Parse>
    Async<T> call(const std::string& method, const std::string& path, std::string body, Parse parse,
                  const char* failurePrefix = "");

    WorkQueue& queue_;
    std::string address_;
    HttpTimeouts timeouts_;
    TlsTrust trust_;
    State state_ = State::Uninitialized;
    std::shared_ptr<Session> session_ = std::make_shared<Session>();  // main thread only
    std::unique_ptr<HttpWorker> worker_;
};

}  // namespace platform::services

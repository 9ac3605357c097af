/*
 * Keeps lobbies, relay codes and network rooms in memory, so that several devices in one test can
 * meet and exchange messages. Service calls go through one template, which logs the call, then
 * either applies a forced failure or runs the work on the shared backend and settles the result.
 * On the network side, both ends must name the same allocation through SetRelayData, and the host
 * must start before a client can enter its room. Callbacks and messages are posted to the
 * receiving device's queue instead of being called directly, so code that starts a connection or
 * sends has carried on before anyone reacts.
 */
#include "tests/online/fakes.hpp"

#include <algorithm>

namespace varnel::online::testing {

ServiceFailure NoHost() {
    return ServiceFailure::unreachable("127.0.0.1:8470");
}

ServiceFailure Refused(int status, const std::string& text) {
    return ServiceFailure::refused(status, "", text);
}

// ---- services -----------------------------------------------------------------------------

template <class T, class Work>
platform::Async<T> FakeServices::answer(const std::string& call, const std::string& about,
                                        Work work) {
    // Logged before anything can fail or be held, so those calls show up too. Device "A" joining
    // with code "HXKMBZ" gives "A:JoinLobbyByCode HXKMBZ"; an empty `about` leaves no trailing
    // space.
    backend_.calls.push_back(device_ + ":" + call + (about.empty() ? "" : " " + about));
    platform::Completion<T> done(queue_);
    // Captures by value because a held call runs after this function has returned. The lambda
    // settles its own copy of `done`, while the caller's result comes from the original, so both
    // must share one state.
    auto run = [this, call, done, work]() mutable {
        // Looked up when the call runs, not when it is made: a held call takes whatever failure is
        // queued at its release.
        auto forced = failNext.find(call);
        if (forced != failNext.end() && !forced->second.empty()) {
            const ServiceFailure failure = forced->second.front();
            // Each queued failure serves one call. With two queued, the third call does its work
            // normally; a forced failure leaves the backend untouched.
            forced->second.pop_front();
            // A refused token is forgotten, as the services client does.
            if (failure.kind() == FailureKind::Unauthorized) signedIn_ = false;
            done.reject(std::make_exception_ptr(failure));
            return;
        }
        try {
            if constexpr (std::is_void_v<T>) {
                work();
                done.resolve();
            } else {
                done.resolve(work());
            }
        } catch (...) {
            // This is how the work reports errors: a Refused thrown inside it reaches the caller
            // as a rejected result.
            done.reject(std::current_exception());
        }
    };
    // Unless held, the work runs here at once, so the backend has already changed when the caller
    // gets its result object. The name stays in `hold`, so later calls of it are held as well.
    if (hold.count(call) != 0)
        held.push_back(run);
    else
        run();
    return done.async();
}

bool FakeServices::isMember(const Lobby& lobby) const {
    return std::find(lobby.players.begin(), lobby.players.end(), PlayerId()) != lobby.players.end();
}

// Builds the caller's view on a copy; the stored lobby keeps its code and private data. Free slots
// are worked out here from the player list: a lobby for 2 with one player shows 1.
Lobby FakeServices::seenBy(const Lobby& lobby) const {
    Lobby seen = lobby;
    seen.availableSlots = lobby.maxPlayers - static_cast<int>(lobby.players.size());
    if (!isMember(lobby)) {
        seen.lobbyCode.clear();
        std::erase_if(seen.data, [](const auto& entry) { return !entry.second.isPublic; });
    }
    return seen;
}

platform::Async<> FakeServices::Initialize() {
    return answer<void>("Initialize", "", [this] { initialized_ = true; });
}

platform::Async<> FakeServices::SignInAnonymously() {
    return answer<void>("SignInAnonymously", "", [this] {
        if (!initialized_)
            throw Refused(400, "not initialised").prefixed("authentication failed: ");
        ++signIns;
        signedIn_ = true;
    });
}

// Needs a sign-in, so after forgetToken this is refused with 401 until the device signs in again.
platform::Async<std::vector<Lobby>> FakeServices::QueryLobbies(
    int count, const std::vector<LobbyFilter>& filters) {
    return answer<std::vector<Lobby>>("QueryLobbies", "", [this, count, filters] {
        if (!signedIn_) throw Refused(401);
        std::vector<Lobby> found;
        for (const auto& [id, lobby] : backend_.lobbies) {
            if (lobby.isPrivate) continue;
            const Lobby seen = seenBy(lobby);
            // Captured through a reference of its own: clang 14 (clang-tidy) cannot capture a
            // binding.
            const auto accepts = [&seen, &entry = lobby](const auto& f) {
                switch (f.field) {
                    case LobbyFilter::Field::AvailableSlots:
                        // Filter values are text and must match exactly: "1" finds lobbies with
                        // one free slot, not those with two.
                        return std::to_string(seen.availableSlots) == f.value;
                    case LobbyFilter::Field::IsLocked:
                        return (entry.isLocked ? "1" : "0") == f.value;
                    case LobbyFilter::Field::Index1:
                        // Reads the stored entry, since the caller's view may have lost "v" if it
                        // is not public. A lobby without "v" makes `at` throw, which rejects the
                        // whole query.
                        return entry.data.at("v").value == f.value;
                }
                return false;
            };
            // With no filters this is true, so every lobby that is not private matches, up to
            // `count`.
            const bool matches = std::all_of(filters.begin(), filters.end(), accepts);
            if (matches && static_cast<int>(found.size()) < count) found.push_back(seen);
        }
        return found;
    });
}

platform::Async<Lobby> FakeServices::CreateLobby(const NewLobby& lobby) {
    return answer<Lobby>("CreateLobby", "", [this, lobby] {
        if (!signedIn_) throw Refused(401);
        // The counter is shared with CreateAllocation, so lobby numbers may skip when allocations
        // are made in between.
        const int n = ++backend_.nextId;
        Lobby l;
        l.id = "lobby" + std::to_string(n);
        // The fifth letter follows the counter: n = 1 gives "HXKMBZ", n = 8 gives "HXKMAZ", and n
        // = 9 gives "HXKMBZ" again.
        l.lobbyCode = std::string("HXKM") + "ABCDEFGH"[n % 8] + "Z";  // letters a code may have
        l.name = lobby.name;
        l.hostId = PlayerId();
        l.maxPlayers = lobby.maxPlayers;
        l.isPrivate = lobby.isPrivate;
        // The creator is a member from the start, so the view returned below includes the lobby
        // code and the private data.
        l.players = {PlayerId()};
        l.data = lobby.data;
        backend_.lobbies[l.id] = l;
        return seenBy(l);
    });
}

platform::Async<Lobby> FakeServices::JoinLobbyByCode(const std::string& lobbyCode) {
    return answer<Lobby>("JoinLobbyByCode", lobbyCode, [this, lobbyCode] {
        for (auto& [id, lobby] : backend_.lobbies) {
            if (lobby.lobbyCode == lobbyCode) return join(lobby);
        }
        throw Refused(404, "lobby not found");
    });
}

platform::Async<Lobby> FakeServices::JoinLobbyById(const std::string& lobbyId) {
    return answer<Lobby>("JoinLobbyById", lobbyId, [this, lobbyId] {
        auto it = backend_.lobbies.find(lobbyId);
        if (it == backend_.lobbies.end()) throw Refused(404, "lobby not found");
        return join(it->second);
    });
}

Lobby FakeServices::join(Lobby& lobby) {
    if (static_cast<int>(lobby.players.size()) >= lobby.maxPlayers || lobby.isLocked)
        throw Refused(409, "lobby is full");
    // Added before the view is built, so the newcomer is treated as a member and sees the code and
    // all data.
    lobby.players.push_back(PlayerId());
    return seenBy(lobby);
}

platform::Async<Lobby> FakeServices::GetLobby(const std::string& lobbyId) {
    return answer<Lobby>("GetLobby", lobbyId, [this, lobbyId] {
        auto it = backend_.lobbies.find(lobbyId);
        if (it == backend_.lobbies.end()) throw Refused(404, "lobby not found");
        return seenBy(it->second);
    });
}

platform::Async<> FakeServices::SendHeartbeat(const std::string& lobbyId) {
    return answer<void>("SendHeartbeat", lobbyId, [this, lobbyId] {
        if (backend_.lobbies.count(lobbyId) == 0) throw Refused(404, "lobby not found");
    });
}

platform::Async<Lobby> FakeServices::UpdateLobby(const std::string& lobbyId, bool isLocked) {
    return answer<Lobby>("UpdateLobby", lobbyId, [this, lobbyId, isLocked] {
        auto it = backend_.lobbies.find(lobbyId);
        if (it == backend_.lobbies.end()) throw Refused(404, "lobby not found");
        it->second.isLocked = isLocked;
        return seenBy(it->second);
    });
}

platform::Async<> FakeServices::DeleteLobby(const std::string& lobbyId) {
    return answer<void>("DeleteLobby", lobbyId, [this, lobbyId] {
        if (backend_.lobbies.erase(lobbyId) == 0) throw Refused(404, "lobby not found");
    });
}

platform::Async<> FakeServices::RemovePlayer(const std::string& lobbyId,
                                             const std::string& playerId) {
    return answer<void>("RemovePlayer", lobbyId, [this, lobbyId, playerId] {
        auto it = backend_.lobbies.find(lobbyId);
        if (it == backend_.lobbies.end()) throw Refused(404, "lobby not found");
        // Removing an id that is not in the lobby still succeeds, and the lobby stays even when
        // its last player goes.
        std::erase(it->second.players, playerId);
    });
}

// The requested size is ignored; FakeRelay::capacity limits the room instead.
platform::Async<RelayAllocation> FakeServices::CreateAllocation(int) {
    return answer<RelayAllocation>("CreateAllocation", "", [this] {
        RelayAllocation place;
        place.allocationId = "alloc" + std::to_string(++backend_.nextId);
        return place;
    });
}

platform::Async<std::string> FakeServices::GetJoinCode(const std::string& allocationId) {
    return answer<std::string>("GetJoinCode", "", [this, allocationId] {
        // Derived from the identifier, so asking twice gives the same code: "alloc2" becomes
        // "Jalloc2".
        const std::string joinCode = "J" + allocationId;
        backend_.relays[joinCode] = allocationId;
        return joinCode;
    });
}

platform::Async<RelayAllocation> FakeServices::JoinAllocation(const std::string& joinCode) {
    return answer<RelayAllocation>("JoinAllocation", "", [this, joinCode] {
        auto it = backend_.relays.find(joinCode);
        if (it == backend_.relays.end())
            throw Refused(404, "no relay allocation has this join code");
        RelayAllocation place;
        place.allocationId = it->second;
        return place;
    });
}

// ---- networking layer ---------------------------------------------------------------------

FakeNetwork::~FakeNetwork() {
    *alive_ = false;
    // The relay holds plain pointers to its devices, so a listening one has to leave its room
    // before it goes.
    if (listening_) Shutdown();
}

void FakeNetwork::SetRelayData(const RelayAllocation& place, bool asHost) {
    room = place.allocationId;
    host_ = asHost;
}

bool FakeNetwork::StartHost() {
    if (listening_ || !host_) return false;
    FakeRelay::Room& r = relay_.rooms_[room];
    r.host = this;
    listening_ = true;
    // The callback owns a share of the alive flag and tests it first, because the device may be
    // destroyed before the queue runs.
    queue_.post([this, alive = alive_] {
        if (*alive && listening_ && onServerStarted) onServerStarted();
    });
    return true;
}

bool FakeNetwork::StartClient() {
    if (listening_ || host_) return false;
    listening_ = true;
    auto it = relay_.rooms_.find(room);
    // A refusal still returns true from StartClient and arrives later as a disconnect.
    // `listening_` is set beforehand because drop's callback does nothing without it. With
    // capacity 1, a second client ends up here.
    if (it == relay_.rooms_.end() || it->second.host == nullptr ||
        static_cast<int>(it->second.clients.size()) >= relay_.capacity) {
        drop();  // refused by the relay
        return true;
    }
    FakeRelay::Room& r = it->second;
    // Client ids start at 1, as 0 stands for the host, and are not reused while the room exists.
    ownId_ = r.nextClient++;
    r.clients[ownId_] = this;
    FakeNetwork* host = r.host;
    host->clients_.push_back(ownId_);
    // The relay welcomes the client, then tells the host.
    queue_.post([this, alive = alive_] {
        if (*alive && listening_ && onClientConnected) onClientConnected(ownId_);
    });
    host->queue_.post([host, id = ownId_, alive = host->alive_] {
        if (*alive && host->listening_ && host->onClientConnected) host->onClientConnected(id);
    });
    return true;
}

void FakeNetwork::Shutdown() {
    if (!listening_) return;
    // Cleared first, so callbacks and messages already queued for this device are discarded when
    // their turn comes.
    listening_ = false;
    auto it = relay_.rooms_.find(room);
    if (it == relay_.rooms_.end()) return;
    FakeRelay::Room& r = it->second;
    if (host_ && r.host == this) {
        // Clients are told before the room is erased, while the map is still there to walk. They
        // stay listening until they shut down themselves.
        for (auto& [id, client] : r.clients) client->drop();
        relay_.rooms_.erase(it);
        clients_.clear();
    } else if (!host_ && r.clients.erase(ownId_) != 0 && r.host != nullptr) {
        // Reached only by a client that really was in the room; one the relay refused leaves
        // without the host hearing of it.
        FakeNetwork* host = r.host;
        std::erase(host->clients_, ownId_);
        host->queue_.post([host, id = ownId_, alive = host->alive_] {
            if (*alive && host->listening_ && host->onClientDisconnected)
                host->onClientDisconnected(id);
        });
    }
}

void FakeNetwork::drop() {
    // The other end is gone: this side hears of it as a disconnect in a later frame.
    queue_.post([this, alive = alive_] {
        if (*alive && listening_ && onClientDisconnected) onClientDisconnected(0);
    });
}

void FakeNetwork::loseConnection() {
    queue_.post([this, alive = alive_] {
        if (!*alive || !listening_) return;
        if (onConnectionLost) onConnectionLost();
        // A host loses each connected client, a client loses just the host, id 0. onConnectionLost
        // runs while the device still counts as listening; the disconnects run after it has
        // stopped.
        const std::vector<ClientId> gone = host_ ? clients_ : std::vector<ClientId>{0};
        listening_ = false;
        for (ClientId id : gone)
            if (onClientDisconnected) onClientDisconnected(id);
    });
}

std::vector<NetworkLayer::ClientId> FakeNetwork::ConnectedClientsIds() const {
    if (!IsServer()) return {};
    // The host lists itself as 0, so with one client the result is {0, 1}.
    std::vector<ClientId> ids{0};
    ids.insert(ids.end(), clients_.begin(), clients_.end());
    return ids;
}

void FakeNetwork::RegisterNamedMessageHandler(const std::string& name, MessageHandler handler) {
    handlers_[name] = std::move(handler);
}

void FakeNetwork::UnregisterNamedMessageHandler(const std::string& name) {
    handlers_.erase(name);
}

bool FakeNetwork::SendNamedMessage(const std::string& name, ClientId to,
                                   const std::string& payload) {
    if (!listening_) return false;
    // Recorded before routing, so `sent` also holds messages that reach nobody. The returned true
    // means accepted, not delivered.
    sent.emplace_back(name, payload);
    auto it = relay_.rooms_.find(room);
    if (it == relay_.rooms_.end()) return true;  // lost on the way, as on a dead relay
    FakeRelay::Room& r = it->second;
    FakeNetwork* target = nullptr;
    // A host reaches clients by id, while a client can reach only the host; a client sending to
    // any other id gets no delivery.
    if (host_) {
        auto c = r.clients.find(to);
        target = c != r.clients.end() ? c->second : nullptr;
    } else if (to == 0) {
        target = r.host;
    }
    if (target != nullptr) target->deliver(host_ ? 0 : ownId_, name, payload);
    return true;
}

void FakeNetwork::deliver(ClientId from, const std::string& name, const std::string& payload) {
    queue_.post([this, from, name, payload, alive = alive_] {
        if (!*alive || !listening_) return;
        // The handler is looked up on arrival, so one registered after the send but before the
        // queue runs still gets the message. Without a handler the message is dropped.
        auto h = handlers_.find(name);
        if (h != handlers_.end()) h->second(from, payload);
    });
}

}  // namespace varnel::online::testing

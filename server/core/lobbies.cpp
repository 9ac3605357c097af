#include "server/core/lobbies.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "server/core/codes.hpp"
#include "server/core/error.hpp"

namespace services {
namespace {

using nlohmann::json;

const std::string AllLobbies = "lobbies";
std::string lobbyKey(const std::string& id) {
    return "lobby:" + id;
}
std::string codeKey(const std::string& code) {
    return "lobbycode:" + code;
}
std::string hostKey(const std::string& player) {
    return "hosting:" + player;
}
// A lobby that expired is deleted once it has been gone this much longer, so that a host whose
// keep-alive was merely late sees 404 rather than a different lobby under the same code.
constexpr std::int64_t SweepAfterMs = 10'000;
constexpr int MaxRetries = 32;
constexpr const char* BusyText = "lobby is busy: try again";

json toJson(const Lobby& l) {
    json data = json::object();
    for (const auto& [key, e] : l.data)
        data[key] = {{"value", e.value}, {"public", e.isPublic}, {"indexed", e.indexed}};
    return {{"id", l.id},
            {"code", l.code},
            {"name", l.name},
            {"host", l.hostId},
            {"max", l.maxPlayers},
            {"private", l.isPrivate},
            {"locked", l.isLocked},
            {"players", l.players},
            {"data", data},
            {"created", l.createdMs},
            {"alive", l.lastKeepAliveMs}};
}

Lobby fromJson(const std::string& text) {
    const json j = json::parse(text);
    Lobby l;
    l.id = j.at("id");
    l.code = j.at("code");
    l.name = j.at("name");
    l.hostId = j.at("host");
    l.maxPlayers = j.at("max");
    l.isPrivate = j.at("private");
    l.isLocked = j.at("locked");
    l.players = j.at("players").get<std::vector<std::string>>();
    for (const auto& [key, e] : j.at("data").items())
        l.data[key] = {e.at("value"), e.at("public"), e.at("indexed")};
    l.createdMs = j.at("created");
    l.lastKeepAliveMs = j.at("alive");
    return l;
}

bool passes(const Lobby& l, const Filter& f) {
    switch (f.field) {
        case Filter::Field::AvailableSlots:
            return std::to_string(l.availableSlots()) == f.value;
        case Filter::Field::IsLocked:
            return (l.isLocked ? "1" : "0") == f.value ||
                   (l.isLocked ? "true" : "false") == f.value;
        case Filter::Field::Index1:
            for (const auto& [key, e] : l.data)
                if (e.indexed) return e.value == f.value;
            return false;
    }
    return false;
}

}  // namespace

bool Lobby::hasMember(const std::string& player) const {
    return std::find(players.begin(), players.end(), player) != players.end();
}

Lobby visibleTo(const Lobby& lobby, const std::string& player) {
    if (lobby.hasMember(player)) return lobby;
    Lobby seen = lobby;
    std::erase_if(seen.data, [](const auto& kv) { return !kv.second.isPublic; });
    return seen;
}

std::optional<LobbyService::Stored> LobbyService::load(const std::string& id) {
    const auto entry = store_.get(lobbyKey(id));
    if (!entry) return std::nullopt;
    return Stored{fromJson(entry->value), entry->version};
}

bool LobbyService::isLive(const Lobby& lobby) const {
    return clock_.nowMs() - lobby.lastKeepAliveMs <= options_.timeout.count();
}

LobbyService::Stored LobbyService::loadLive(const std::string& id) {
    auto stored = load(id);
    if (!stored || !isLive(stored->lobby))
        fail(404, wire::errors::LobbyNotFound, LobbyNotFoundText);
    return *stored;
}

template <class Change>
Lobby LobbyService::modify(const std::string& id, Change change) {
    for (int attempt = 0; attempt < MaxRetries; ++attempt) {
        Stored s = loadLive(id);
        change(s.lobby);
        if (store_.put(lobbyKey(id), toJson(s.lobby).dump(), s.version, Store::NoExpiry))
            return s.lobby;
    }
    fail(503, wire::errors::Busy, BusyText);
}

Lobby LobbyService::create(const Caller& caller, const NewLobby& request) {
    Lobby l;
    l.id = randomId();
    l.name = request.name;
    l.hostId = caller.player;
    l.maxPlayers = request.maxPlayers;
    l.isPrivate = request.isPrivate;
    l.players = {caller.player};
    l.data = request.data;
    l.createdMs = l.lastKeepAliveMs = clock_.nowMs();
    // The one-lobby rule, kept by compare-and-set on the host's record so that creates racing
    // on several threads or instances leave one lobby: each create takes the record over and
    // deletes the lobby it named; a create whose lobby was named no longer by the time it is
    // written deletes it again, as a newer create has taken over meanwhile.
    std::optional<Store::Entry> previous;
    for (int attempt = 0;; ++attempt) {
        if (attempt == MaxRetries) fail(503, wire::errors::Busy, BusyText);
        previous = store_.get(hostKey(caller.player));
        if (store_.put(hostKey(caller.player), l.id, previous ? previous->version : 0,
                       Store::NoExpiry))
            break;
    }
    if (previous) {
        if (auto old = load(previous->value); old && old->lobby.hostId == caller.player)
            erase(old->lobby);
    }
    // A code is taken by writing its key only if absent, so two instances never hand out one
    // code twice; a collision just draws again.
    do {
        l.code = randomCode();
    } while (!store_.put(codeKey(l.code), l.id, 0, Store::NoExpiry));
    store_.put(lobbyKey(l.id), toJson(l).dump(), 0, Store::NoExpiry);
    store_.addToSet(AllLobbies, l.id);
    if (const auto now = store_.get(hostKey(caller.player)); !now || now->value != l.id) {
        erase(l);
        fail(503, wire::errors::Busy, BusyText);
    }
    return l;
}

std::vector<Lobby> LobbyService::query(const Caller& caller, int count,
                                       const std::vector<Filter>& filters) {
    std::vector<Lobby> found;
    for (const std::string& id : store_.setMembers(AllLobbies)) {
        auto s = load(id);
        if (!s || s->lobby.isPrivate || !isLive(s->lobby)) continue;
        if (!std::all_of(filters.begin(), filters.end(),
                         [&](const Filter& f) { return passes(s->lobby, f); }))
            continue;
        found.push_back(visibleTo(s->lobby, caller.player));
    }
    std::sort(found.begin(), found.end(), [](const Lobby& a, const Lobby& b) {
        return a.createdMs != b.createdMs ? a.createdMs < b.createdMs : a.id < b.id;
    });
    if (found.size() > static_cast<std::size_t>(count)) found.resize(count);
    return found;
}

Lobby LobbyService::join(const Caller& caller, const std::string& id) {
    return modify(id, [&](Lobby& l) {
        if (l.hasMember(caller.player)) return;  // joining twice changes nothing
        if (l.isLocked) fail(409, wire::errors::LobbyLocked, LobbyLockedText);
        if (l.availableSlots() <= 0) fail(409, wire::errors::LobbyFull, LobbyFullText);
        l.players.push_back(caller.player);
    });
}

Lobby LobbyService::joinById(const Caller& caller, const std::string& id) {
    return join(caller, id);
}

Lobby LobbyService::joinByCode(const Caller& caller, const std::string& code) {
    limiter_.checkWrongCodes(caller, options_.wrongCodesPerMinute);
    const auto entry = store_.get(codeKey(code));
    auto stored = entry ? load(entry->value) : std::nullopt;
    if (!stored || !isLive(stored->lobby)) {
        limiter_.countWrongCode(caller);
        fail(404, wire::errors::LobbyCodeNotFound, LobbyCodeNotFoundText);
    }
    return join(caller, stored->lobby.id);
}

Lobby LobbyService::get(const Caller& caller, const std::string& id) {
    return visibleTo(loadLive(id).lobby, caller.player);
}

void LobbyService::keepAlive(const Caller& caller, const std::string& id) {
    modify(id, [&](Lobby& l) {
        if (l.hostId != caller.player) fail(403, HostOnlyText);
        l.lastKeepAliveMs = clock_.nowMs();
    });
}

Lobby LobbyService::setLocked(const Caller& caller, const std::string& id, bool locked) {
    return modify(id, [&](Lobby& l) {
        if (l.hostId != caller.player) fail(403, HostOnlyText);
        l.isLocked = locked;
    });
}

void LobbyService::remove(const Caller& caller, const std::string& id) {
    const Stored s = loadLive(id);
    if (s.lobby.hostId != caller.player) fail(403, HostOnlyText);
    erase(s.lobby);
}

void LobbyService::removePlayer(const Caller& caller, const std::string& id,
                                const std::string& player) {
    const Stored s = loadLive(id);
    const bool host = caller.player == s.lobby.hostId;
    if (!host && (caller.player != player || !s.lobby.hasMember(player))) fail(403, NotMemberText);
    if (!s.lobby.hasMember(player)) fail(404, wire::errors::PlayerNotInLobby, PlayerNotInLobbyText);
    if (player == s.lobby.hostId) return erase(s.lobby);
    modify(id, [&](Lobby& l) { std::erase(l.players, player); });
}

void LobbyService::erase(const Lobby& lobby) {
    store_.remove(lobbyKey(lobby.id));
    store_.remove(codeKey(lobby.code));
    if (const auto hosting = store_.get(hostKey(lobby.hostId));
        hosting && hosting->value == lobby.id)
        store_.remove(hostKey(lobby.hostId), hosting->version);
    store_.removeFromSet(AllLobbies, lobby.id);
}

void LobbyService::sweep() {
    const std::int64_t now = clock_.nowMs();
    for (const std::string& id : store_.setMembers(AllLobbies)) {
        const auto s = load(id);
        if (!s) {
            store_.removeFromSet(AllLobbies, id);
        } else if (now - s->lobby.lastKeepAliveMs > options_.timeout.count() + SweepAfterMs) {
            // Only if nobody kept it alive meanwhile: the version must be the one we read.
            if (store_.remove(lobbyKey(id), s->version)) erase(s->lobby);
        }
    }
}

}  // namespace services

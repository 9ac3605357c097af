#include "server/core/lobbies.hpp"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "server/core/codes.hpp"
#include "server/core/error.hpp"

namespace services {
namespace {

using nlohmann::json;

// Indexes of lobby identifiers: every lobby by its last keep-alive (for the sweep); public ones,
// open ones (public, unlocked, with a free place) and open ones by their index-1 value, each by
// age, so that a query reads about as many lobbies as it answers with.
const std::string Alive = "lobbies:alive";
const std::string Public = "lobbies:public";
const std::string Open = "lobbies:open";
std::string openWith(const std::string& index1) {
    return "lobbies:open:" + index1;
}
// A query reads at most this many lobbies, in pages of this many identifiers.
constexpr std::size_t MaxExamined = 1000;
constexpr std::size_t Page = 64;
constexpr std::size_t SweepBatch = 1000;
constexpr std::int64_t Newest = std::numeric_limits<std::int64_t>::max();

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

// The names written here must match those in fromJson, which reads them with at() and throws when
// one is missing.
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

// Values are compared as text: a lobby for 2 with only its host inside has one slot left and
// matches "1", but not "01".
bool passes(const Lobby& l, const Filter& f) {
    switch (f.field) {
        case Filter::Field::AvailableSlots:
            return std::to_string(l.availableSlots()) == f.value;
        case Filter::Field::IsLocked:
            return (l.isLocked ? "1" : "0") == f.value ||
                   (l.isLocked ? "true" : "false") == f.value;
        case Filter::Field::Index1:
            // The map is sorted by key, so the indexed entry with the smallest key decides alone.
            for (const auto& [key, e] : l.data)
                if (e.indexed) return e.value == f.value;
            return false;
    }
    return false;
}

const DataEntry* indexedEntry(const Lobby& l) {
    for (const auto& [key, e] : l.data)
        if (e.indexed) return &e;
    return nullptr;
}

// The indexes by age that may hold `l`, and whether it belongs in each now.
std::vector<std::pair<std::string, bool>> ageIndexes(const Lobby& l) {
    const bool open = !l.isPrivate && !l.isLocked && l.availableSlots() > 0;
    std::vector<std::pair<std::string, bool>> out = {{Public, !l.isPrivate}, {Open, open}};
    if (const DataEntry* e = indexedEntry(l)) out.emplace_back(openWith(e->value), open);
    return out;
}

// A decimal count of at least one.
bool isPositiveCount(const std::string& v) {
    return !v.empty() && v[0] >= '1' && v[0] <= '9' &&
           std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The smallest index that holds every lobby that can pass `filters`.
std::string indexFor(const std::vector<Filter>& filters) {
    bool unlocked = false, freePlace = false;
    const std::string* index1 = nullptr;
    for (const Filter& f : filters) {
        if (f.field == Filter::Field::IsLocked) unlocked = f.value == "0" || f.value == "false";
        if (f.field == Filter::Field::AvailableSlots) freePlace = isPositiveCount(f.value);
        if (f.field == Filter::Field::Index1) index1 = &f.value;
    }
    if (!unlocked || !freePlace) return Public;
    return index1 != nullptr ? openWith(*index1) : Open;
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

// The limit is inclusive: with the default timeout a lobby is live 30000 ms after its last
// keep-alive and gone at 30001.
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
        if (store_.put(lobbyKey(id), toJson(s.lobby).dump(), s.version, Store::NoExpiry)) {
            reindex(id);
            return s.lobby;
        }
    }
    fail(503, wire::errors::Busy, BusyText);
}

void LobbyService::reindex(const std::string& id) {
    // Index updates of racing changes may land in any order: the indexes are set from the
    // stored lobby until it did not change meanwhile, so the last change's state stays.
    for (int attempt = 0; attempt < MaxRetries; ++attempt) {
        const auto s = load(id);
        if (!s) return;  // erased: erase() took it out of the indexes
        const Lobby& l = s->lobby;
        store_.addToIndex(Alive, id, l.lastKeepAliveMs);
        for (const auto& [index, belongs] : ageIndexes(l)) {
            if (belongs)
                store_.addToIndex(index, id, l.createdMs);
            else
                store_.removeFromIndex(index, id);
        }
        const auto now = store_.get(lobbyKey(id));
        if (!now) return unindex(l);  // erased while this ran
        if (now->version == s->version) return;
    }
}

void LobbyService::unindex(const Lobby& l) {
    store_.removeFromIndex(Alive, l.id);
    for (const auto& [index, belongs] : ageIndexes(l)) store_.removeFromIndex(index, l.id);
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
    reindex(l.id);
    if (const auto now = store_.get(hostKey(caller.player)); !now || now->value != l.id) {
        erase(l);
        fail(503, wire::errors::Busy, BusyText);
    }
    return l;
}

std::vector<Lobby> LobbyService::query(const Caller& caller, int count,
                                       const std::vector<Filter>& filters) {
    const std::string index = indexFor(filters);
    std::vector<Lobby> found;
    std::size_t examined = 0;
    while (found.size() < static_cast<std::size_t>(count) && examined < MaxExamined) {
        const auto ids = store_.indexRange(index, Newest, examined, Page);
        if (ids.empty()) break;
        for (const std::string& id : ids) {
            ++examined;
            auto s = load(id);
            if (!s || s->lobby.isPrivate || !isLive(s->lobby)) continue;
            if (!std::all_of(filters.begin(), filters.end(),
                             [&](const Filter& f) { return passes(s->lobby, f); }))
                continue;
            found.push_back(visibleTo(s->lobby, caller.player));
            if (found.size() == static_cast<std::size_t>(count)) break;
        }
    }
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

std::uint64_t LobbyService::count() {
    return store_.indexSize(Alive);
}

void LobbyService::keepAlive(const Caller& caller, const std::string& id) {
    // Since modify loads only live lobbies, a keep-alive that arrives after the timeout gets a 404
    // and cannot revive the lobby.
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
    unindex(lobby);
}

void LobbyService::sweep() {
    const std::int64_t now = clock_.nowMs();
    const std::int64_t before = now - options_.timeout.count() - SweepAfterMs;
    for (const std::string& id : store_.indexRange(Alive, before, 0, SweepBatch)) {
        const auto s = load(id);
        if (!s) {
            store_.removeFromIndex(Alive, id);
        } else if (s->lobby.lastKeepAliveMs < before) {
            // Only if nobody kept it alive meanwhile: the version must be the one we read.
            if (store_.remove(lobbyKey(id), s->version)) erase(s->lobby);
        } else {
            store_.addToIndex(Alive, id, s->lobby.lastKeepAliveMs);
        }
    }
}

}  // namespace services

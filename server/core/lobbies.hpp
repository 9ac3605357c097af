// Lobbies: a host's open or private match that one more player joins by search, by identifier or
// by the lobby's short code. Every operation checks the caller's role in the lobby:
//   host    - reads everything, keeps alive, updates, deletes, removes anyone;
//   member  - reads everything, removes only himself;
//   anyone  - reads the public data only, joins.
// A lobby whose host sent no keep-alive for `timeout` is treated as gone by every operation and
// deleted by the next sweep.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/core/clock.hpp"
#include "server/core/rate_limiter.hpp"
#include "server/core/store.hpp"

namespace services {

struct DataEntry {
    std::string value;
    bool isPublic = false;  // false: members only
    bool indexed = false;   // matched by the index-1 filter of a query
};

struct Lobby {
    std::string id;
    std::string code;
    std::string name;
    std::string hostId;
    int maxPlayers = 2;
    bool isPrivate = false;
    bool isLocked = false;
    std::vector<std::string> players;  // the host first
    std::map<std::string, DataEntry> data;
    std::int64_t createdMs = 0;
    std::int64_t lastKeepAliveMs = 0;

    int availableSlots() const { return maxPlayers - static_cast<int>(players.size()); }
    bool hasMember(const std::string& player) const;
};

struct NewLobby {
    std::string name;
    int maxPlayers = 2;
    bool isPrivate = false;
    std::map<std::string, DataEntry> data;
};

// One equality filter of a query.
struct Filter {
    enum class Field { AvailableSlots, IsLocked, Index1 };
    Field field;
    std::string value;
};

struct LobbyOptions {
    std::chrono::milliseconds timeout{30'000};  // without keep-alive, a lobby is gone
    int wrongCodesPerMinute = 10;               // per player and per address
};

class LobbyService {
  public:
    LobbyService(Store& store, const Clock& clock, RateLimiter& limiter, LobbyOptions options)
        : store_(store), clock_(clock), limiter_(limiter), options_(options) {}

    // Creates a lobby hosted by the caller. A player hosts one live lobby at most: an earlier
    // one of his is deleted first.
    Lobby create(const Caller& caller, const NewLobby& request);
    // Up to `count` live public lobbies that pass every filter, oldest first, as strangers see
    // them.
    std::vector<Lobby> query(const Caller& caller, int count, const std::vector<Filter>& filters);
    Lobby joinById(const Caller& caller, const std::string& id);
    Lobby joinByCode(const Caller& caller, const std::string& code);
    Lobby get(const Caller& caller, const std::string& id);
    void keepAlive(const Caller& caller, const std::string& id);
    Lobby setLocked(const Caller& caller, const std::string& id, bool locked);
    void remove(const Caller& caller, const std::string& id);
    // Removes `player`; the host removing himself deletes the lobby.
    void removePlayer(const Caller& caller, const std::string& id, const std::string& player);
    // Deletes the lobbies that have been gone for a while, freeing their codes.
    void sweep();
    // Lobbies not yet deleted: the live ones, and the expired ones until the next sweep.
    std::uint64_t count();

  private:
    struct Stored {
        Lobby lobby;
        std::uint64_t version = 0;
    };
    std::optional<Stored> load(const std::string& id);
    // The live lobby or the 404 failure.
    Stored loadLive(const std::string& id);
    bool isLive(const Lobby& lobby) const;
    // Applies `change` to the stored lobby with compare-and-set, retrying when another call won.
    template <class Change>
    Lobby modify(const std::string& id, Change change);
    Lobby join(const Caller& caller, const std::string& id);
    void erase(const Lobby& lobby);
    // Sets the lobby's index entries from what is stored; unindex() removes them.
    void reindex(const std::string& id);
    void unindex(const Lobby& lobby);

    Store& store_;
    const Clock& clock_;
    RateLimiter& limiter_;
    LobbyOptions options_;
};

// The lobby as `player` may see it: members-only data is left out for non-members.
Lobby visibleTo(const Lobby& lobby, const std::string& player);

inline constexpr const char* LobbyNotFoundText = "lobby not found";
inline constexpr const char* LobbyCodeNotFoundText = "no lobby has this code";
inline constexpr const char* LobbyFullText = "lobby is full";
inline constexpr const char* LobbyLockedText = "lobby is locked";
inline constexpr const char* HostOnlyText = "forbidden: only the lobby's host may do this";
inline constexpr const char* NotMemberText =
    "forbidden: only the host or the player himself may remove a player";
inline constexpr const char* PlayerNotInLobbyText = "player is not in this lobby";

}  // namespace services

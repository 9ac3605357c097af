// The JSON names of a lobby record, of a new lobby and of a query filter, as varnel-services
// writes and reads them and as the game's services client reads and writes them.
#pragma once

namespace wire::lobby {

// The lobby record.
inline constexpr const char* Id = "id";
inline constexpr const char* LobbyCode = "lobbyCode";  // "" for non-members
inline constexpr const char* Name = "name";
inline constexpr const char* HostId = "hostId";
inline constexpr const char* MaxPlayers = "maxPlayers";
inline constexpr const char* AvailableSlots = "availableSlots";
inline constexpr const char* IsPrivate = "isPrivate";
inline constexpr const char* IsLocked = "isLocked";
inline constexpr const char* Players = "players";  // [] for non-members
inline constexpr const char* Data = "data";        // key to data entry

// A data entry.
inline constexpr const char* Value = "value";
inline constexpr const char* Visibility = "visibility";
inline constexpr const char* Public = "public";  // values of Visibility
inline constexpr const char* Member = "member";
inline constexpr const char* Index = "index";  // present (as 1) on the indexed entry only

// A query: {"count": N, "filters": [{"field": F, "op": "eq", "value": TEXT}]}.
inline constexpr const char* Count = "count";
inline constexpr const char* Filters = "filters";
inline constexpr const char* Results = "results";
inline constexpr const char* FilterField = "field";
inline constexpr const char* FilterOp = "op";
inline constexpr const char* FilterValue = "value";
inline constexpr const char* OpEqual = "eq";
inline constexpr const char* Index1 = "index1";  // the filter field of the indexed entry

}  // namespace wire::lobby

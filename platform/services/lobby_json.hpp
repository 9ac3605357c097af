// Lobby records, new lobbies and lobby queries in the JSON of varnel-services, on the client's
// side (the names are the wire's).
#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/services/records.hpp"

namespace platform::services {

// Throws nlohmann::json::exception when a field is missing or of another type.
Lobby readLobby(const nlohmann::json& j);
nlohmann::json newLobbyJson(const NewLobby& lobby);
nlohmann::json lobbyQueryJson(int count, const std::vector<LobbyFilter>& filters);

}  // namespace platform::services

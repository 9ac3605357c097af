// Lobby records and requests as the HTTP API writes and reads them.
#pragma once

#include <nlohmann/json.hpp>

#include "server/core/lobbies.hpp"

namespace services {

// The lobby as `player` sees it (members-only data and the code are for members only).
nlohmann::json lobbyJson(const Lobby& lobby, const std::string& player);
NewLobby readNewLobby(const nlohmann::json& body);
std::vector<Filter> readFilters(const nlohmann::json& filters);

inline constexpr std::size_t MaxLobbyName = 64;
inline constexpr std::size_t MaxDataEntries = 8;
inline constexpr std::size_t MaxDataKey = 32;
inline constexpr std::size_t MaxDataValue = 256;
inline constexpr std::size_t MaxFilters = 8;
inline constexpr int MaxQueryCount = 50;

}  // namespace services

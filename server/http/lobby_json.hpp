// Lobby records and requests as the HTTP API writes and reads them.
#pragma once

#include <nlohmann/json.hpp>

#include "server/core/lobbies.hpp"

namespace services {

// The lobby as `player` sees it (members-only data and the code are for members only).
nlohmann::json lobbyJson(const Lobby& lobby, const std::string& player);
// What a request may hold, in bytes unless said otherwise; settings of varnel-services.
struct RequestLimits {
    std::size_t body = 16 * 1024;
    std::size_t lobbyName = 64;
    std::size_t dataEntries = 8;  // entries
    std::size_t dataKey = 32;
    std::size_t dataValue = 256;  // also a filter's value
};

// Fail with a 400 naming the field that breaks a rule or a limit.
NewLobby readNewLobby(const nlohmann::json& body, const RequestLimits& limits = {});
std::vector<Filter> readFilters(const nlohmann::json& filters, const RequestLimits& limits = {});

inline constexpr std::size_t MaxFilters = 8;
inline constexpr int MaxQueryCount = 50;

}  // namespace services

// The HTTP front's body checks on arbitrary JSON: a body is either read or refused with a
// ServiceError (400), never anything else.
#include <cstdint>
#include <nlohmann/json.hpp>

#include "server/core/error.hpp"
#include "server/http/lobby_json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto body = nlohmann::json::parse(data, data + size, nullptr, false);
    if (body.is_discarded()) return 0;
    try {
        const services::NewLobby lobby = services::readNewLobby(body);
        services::Lobby l;
        l.data = lobby.data;
        l.players = {"p"};
        (void)services::lobbyJson(l, "p").dump();
    } catch (const services::ServiceError&) {
    }
    try {
        if (body.is_array()) (void)services::readFilters(body);
    } catch (const services::ServiceError&) {
    }
    return 0;
}

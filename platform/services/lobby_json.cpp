/*
 * Turns lobby JSON into structs, and new lobbies and queries into JSON. The field names come from
 * one shared header, so reading and writing agree on them. Reading is strict: an absent field or
 * one of the wrong type throws, and no partly filled lobby is returned.
 */
#include "platform/services/lobby_json.hpp"

#include "wire/lobby_fields.hpp"

namespace platform::services {

using nlohmann::json;
namespace field = wire::lobby;

namespace {

const char* filterField(LobbyFilter::Field f) {
    switch (f) {
        case LobbyFilter::Field::AvailableSlots:
            return field::AvailableSlots;
        case LobbyFilter::Field::IsLocked:
            return field::IsLocked;
        case LobbyFilter::Field::Index1:
            return field::Index1;
    }
    // Reached only by a value outside the enum.
    return "";
}

}  // namespace

Lobby readLobby(const json& j) {
    Lobby l;
    l.id = j.at(field::Id);
    l.lobbyCode = j.at(field::LobbyCode);
    l.name = j.at(field::Name);
    l.hostId = j.at(field::HostId);
    l.maxPlayers = j.at(field::MaxPlayers);
    l.availableSlots = j.at(field::AvailableSlots);
    l.isPrivate = j.at(field::IsPrivate);
    l.isLocked = j.at(field::IsLocked);
    l.players = j.at(field::Players).get<std::vector<std::string>>();
    // Any visibility other than the public one reads as not public. For the index only the key's
    // presence counts, not its number.
    for (const auto& [key, e] : j.at(field::Data).items())
        l.data[key] = {e.at(field::Value), e.at(field::Visibility) == field::Public,
                       e.contains(field::Index)};
    return l;
}

json newLobbyJson(const NewLobby& lobby) {
    // Made an object explicitly, so a lobby without data sends {} and not null.
    json data = json::object();
    for (const auto& [key, e] : lobby.data) {
        data[key] = {{field::Value, e.value},
                     {field::Visibility, e.isPublic ? field::Public : field::Member}};
        if (e.indexed) data[key][field::Index] = 1;
    }
    return {{field::Name, lobby.name},
            {field::MaxPlayers, lobby.maxPlayers},
            {field::IsPrivate, lobby.isPrivate},
            {field::Data, data}};
}

json lobbyQueryJson(int count, const std::vector<LobbyFilter>& filters) {
    // An array from the start, so a query without filters sends [] and not null.
    json f = json::array();
    for (const LobbyFilter& filter : filters)
        f.push_back({{field::FilterField, filterField(filter.field)},
                     {field::FilterOp, field::OpEqual},
                     {field::FilterValue, filter.value}});
    return {{field::Count, count}, {field::Filters, f}};
}

}  // namespace platform::services

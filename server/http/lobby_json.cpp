/*
 * Translates between lobby records and their JSON form. lobbyJson writes a record for one viewer,
 * hiding what non-members may not see. readNewLobby and readFilters go the other way, using Fields
 * for the checks on single values and adding the rules that span several of them, and throw at the
 * first breach.
 */
#include "server/http/lobby_json.hpp"

#include "server/core/error.hpp"
#include "server/http/fields.hpp"
#include "wire/lobby_fields.hpp"

namespace services {

using nlohmann::json;
namespace field = wire::lobby;

json lobbyJson(const Lobby& lobby, const std::string& player) {
    // The filtered copy supplies the data entries alone; membership and the other fields come from
    // the full record.
    const Lobby seen = visibleTo(lobby, player);
    const bool member = lobby.hasMember(player);
    // Starts as an object so that a lobby without visible data gives {} and not null.
    json data = json::object();
    for (const auto& [key, e] : seen.data) {
        json entry = {{field::Value, e.value},
                      {field::Visibility, e.isPublic ? field::Public : field::Member}};
        // The index is written as 1 or left out, the same two forms readNewLobby accepts.
        if (e.indexed) entry[field::Index] = 1;
        data[key] = entry;
    }
    // For a non-member the code is an empty string and the player list an empty array, so the keys
    // are present for any viewer.
    return {{field::Id, lobby.id},
            {field::LobbyCode, member ? lobby.code : ""},
            {field::Name, lobby.name},
            {field::HostId, lobby.hostId},
            {field::MaxPlayers, lobby.maxPlayers},
            {field::AvailableSlots, lobby.availableSlots()},
            {field::IsPrivate, lobby.isPrivate},
            {field::IsLocked, lobby.isLocked},
            {field::Players, member ? json(lobby.players) : json::array()},
            {field::Data, data}};
}

NewLobby readNewLobby(const json& body, const RequestLimits& limits) {
    const Fields f(body, {field::Name, field::MaxPlayers, field::IsPrivate, field::Data});
    NewLobby l;
    l.name = f.shownText(field::Name, limits.lobbyName);
    l.maxPlayers = f.integer(field::MaxPlayers, 1, 2);
    // The has() test comes first because boolean() refuses a missing field; absent means not
    // private.
    l.isPrivate = f.has(field::IsPrivate) && f.boolean(field::IsPrivate);
    if (!f.has(field::Data)) return l;
    const json& data = f.object(field::Data);
    if (data.size() > limits.dataEntries)
        fail(400,
             "field 'data' must hold at most " + std::to_string(limits.dataEntries) + " entries");
    bool indexUsed = false;
    for (const auto& [key, value] : data.items()) {
        const std::string shownKey = withoutControls(key);
        // The cleaned key must not be empty, but the length is measured on the key as sent.
        if (shownKey.empty() || key.size() > limits.dataKey)
            fail(400,
                 "data keys must be texts of 1 to " + std::to_string(limits.dataKey) + " bytes");
        const Fields e(value, {field::Value, field::Visibility, field::Index},
                       "data entry '" + key + "'");
        DataEntry entry;
        entry.value = e.shownText(field::Value, limits.dataValue, true);
        const std::string visibility = e.text(field::Visibility, 16);
        if (visibility != field::Public && visibility != field::Member)
            fail(400, "field 'visibility' of data entry '" + key + "' must be public or member");
        entry.isPublic = visibility == field::Public;
        if (e.has(field::Index)) {
            // Called for its check: the value must be 1, so the result is not needed.
            e.integer(field::Index, 1, 1);
            // The flag spans the whole loop, so a second entry with an index fails even though it
            // is valid by itself.
            if (indexUsed) fail(400, "only one data entry can use index 1");
            entry.indexed = indexUsed = true;
        }
        l.data[shownKey] = entry;
    }
    return l;
}

std::vector<Filter> readFilters(const json& filters, const RequestLimits& limits) {
    std::vector<Filter> out;
    for (const json& item : filters) {
        const Fields f(item, {field::FilterField, field::FilterOp, field::FilterValue}, "filter");
        const std::string name = f.text(field::FilterField, 32);
        if (f.text(field::FilterOp, 8) != field::OpEqual)
            fail(400, "field 'op' of a filter must be eq");
        // Starts as an availableSlots filter; the chain below switches the field or refuses an
        // unknown name. The value must be a JSON string for all fields, so a slot count is sent as
        // "1" and not 1.
        Filter filter{Filter::Field::AvailableSlots,
                      f.text(field::FilterValue, limits.dataValue, true)};
        if (name == field::IsLocked)
            filter.field = Filter::Field::IsLocked;
        else if (name == field::Index1)
            filter.field = Filter::Field::Index1;
        else if (name != field::AvailableSlots)
            fail(400, "field 'field' of a filter must be availableSlots, isLocked or index1");
        out.push_back(filter);
    }
    return out;
}

}  // namespace services

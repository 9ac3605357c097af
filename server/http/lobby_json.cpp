/*
 * Translates between lobby records and the API's JSON. Output depends on who asks, while input is
 * checked field by field before it reaches a core type, so the readers return either a complete
 * result or throw. Writer and reader use the same words for visibility and index, and must change
 * together.
 */
#include "server/http/lobby_json.hpp"

#include "server/core/error.hpp"
#include "server/http/fields.hpp"

namespace services {

using nlohmann::json;

json lobbyJson(const Lobby& lobby, const std::string& player) {
    // Only the data entries come from the filtered copy. The code and player list are held back
    // separately below through `member`.
    const Lobby seen = visibleTo(lobby, player);
    const bool member = lobby.hasMember(player);
    json data = json::object();
    for (const auto& [key, e] : seen.data) {
        json entry = {{"value", e.value}, {"visibility", e.isPublic ? "public" : "member"}};
        if (e.indexed) entry["index"] = 1;
        data[key] = entry;
    }
    // Outsiders get an empty code and an empty player list, but the fields stay present, so the
    // shape is the same for everyone. Free slots remain visible to them.
    return {{"id", lobby.id},
            {"lobbyCode", member ? lobby.code : ""},
            {"name", lobby.name},
            {"hostId", lobby.hostId},
            {"maxPlayers", lobby.maxPlayers},
            {"availableSlots", lobby.availableSlots()},
            {"isPrivate", lobby.isPrivate},
            {"isLocked", lobby.isLocked},
            {"players", member ? json(lobby.players) : json::array()},
            {"data", data}};
}

NewLobby readNewLobby(const json& body, const RequestLimits& limits) {
    const Fields f(body, {"name", "maxPlayers", "isPrivate", "data"});
    NewLobby l;
    l.name = f.text("name", limits.lobbyName);
    l.maxPlayers = f.integer("maxPlayers", 1, 2);
    l.isPrivate = f.has("isPrivate") && f.boolean("isPrivate");
    if (!f.has("data")) return l;
    const json& data = f.object("data");
    if (data.size() > limits.dataEntries)
        fail(400,
             "field 'data' must hold at most " + std::to_string(limits.dataEntries) + " entries");
    // Shared by all entries, since a lobby has a single index slot.
    bool indexUsed = false;
    for (const auto& [key, value] : data.items()) {
        if (key.empty() || key.size() > limits.dataKey)
            fail(400,
                 "data keys must be texts of 1 to " + std::to_string(limits.dataKey) + " bytes");
        // The third argument names the entry in errors, as in "field 'value' is missing in the
        // data entry 'map'".
        const Fields e(value, {"value", "visibility", "index"}, "data entry '" + key + "'");
        DataEntry entry;
        // The value may be empty, but it must be given, as must the visibility.
        entry.value = e.text("value", limits.dataValue, true);
        const std::string visibility = e.text("visibility", 16);
        if (visibility != "public" && visibility != "member")
            fail(400, "field 'visibility' of data entry '" + key + "' must be public or member");
        entry.isPublic = visibility == "public";
        if (e.has("index")) {
            // Called for its check alone: 1 is the only index, so a flag is enough to record it.
            e.integer("index", 1, 1);
            if (indexUsed) fail(400, "only one data entry can use index 1");
            entry.indexed = indexUsed = true;
        }
        l.data[key] = entry;
    }
    return l;
}

std::vector<Filter> readFilters(const json& filters, const RequestLimits& limits) {
    std::vector<Filter> out;
    for (const json& item : filters) {
        const Fields f(item, {"field", "op", "value"}, "filter");
        const std::string field = f.text("field", 32);
        if (f.text("op", 8) != "eq") fail(400, "field 'op' of a filter must be eq");
        // Starts as AvailableSlots and is changed for the other two names. The last branch rejects
        // unknown names, so the initial choice stands only when it was asked for. The value stays
        // text for every field.
        Filter filter{Filter::Field::AvailableSlots, f.text("value", limits.dataValue, true)};
        if (field == "isLocked")
            filter.field = Filter::Field::IsLocked;
        else if (field == "index1")
            filter.field = Filter::Field::Index1;
        else if (field != "availableSlots")
            fail(400, "field 'field' of a filter must be availableSlots, isLocked or index1");
        out.push_back(filter);
    }
    return out;
}

}  // namespace services

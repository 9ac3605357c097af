// A lobby travels from the game's client through varnel-services' reader and writer and back
// into the client's record, so both ends agree on every field's name.
#include "platform/services/lobby_json.hpp"

#include <gtest/gtest.h>

#include "server/http/lobby_json.hpp"

namespace platform::services {
namespace {

// Checks the client's and the service's lobby JSON code against each other in memory, with no
// service running. One test takes a new lobby from client to service, copies it into a stored
// record and reads it back as two different viewers; the other sends query filters one way. Both
// sides have types of the same name, and the leading :: picks the service's.
TEST(LobbyJson, ALobbyRoundTripsThroughTheServiceAndBack) {
    // One entry is private and the other public, so the two viewers below must see different data.
    NewLobby sent{
        "Match", 2, true, {{"j", {"K7QW2M", false, false}}, {"v", {"0.1.0", true, true}}}};
    const ::services::NewLobby read = ::services::readNewLobby(newLobbyJson(sent));
    ::services::Lobby stored;
    // The id, code, host and players are filled in by hand, as the new lobby does not carry them.
    stored.id = "b106d215";
    stored.code = "424BRN";
    stored.name = read.name;
    stored.hostId = "host";
    stored.maxPlayers = read.maxPlayers;
    stored.isPrivate = read.isPrivate;
    stored.players = {"host", "guest"};
    stored.data = read.data;

    const Lobby member = readLobby(::services::lobbyJson(stored, "guest"));
    EXPECT_EQ(member.id, "b106d215");
    EXPECT_EQ(member.lobbyCode, "424BRN");
    EXPECT_EQ(member.name, "Match");
    EXPECT_EQ(member.hostId, "host");
    EXPECT_EQ(member.maxPlayers, 2);
    // Two places less two players leaves none.
    EXPECT_EQ(member.availableSlots, 0);
    EXPECT_TRUE(member.isPrivate);
    EXPECT_FALSE(member.isLocked);
    EXPECT_EQ(member.players, (std::vector<std::string>{"host", "guest"}));
    ASSERT_EQ(member.data.size(), 2u);
    for (const auto& [key, entry] : sent.data) {
        EXPECT_EQ(member.data.at(key).value, entry.value) << key;
        EXPECT_EQ(member.data.at(key).isPublic, entry.isPublic) << key;
        EXPECT_EQ(member.data.at(key).indexed, entry.indexed) << key;
    }

    // Locked only now, so the member's read above saw false and this one must see true.
    stored.isLocked = true;
    // This viewer is not among the players, so the code, the player list and the private entry are
    // held back, while the public entry still arrives.
    const Lobby stranger = readLobby(::services::lobbyJson(stored, "someone"));
    EXPECT_TRUE(stranger.isLocked);
    EXPECT_EQ(stranger.lobbyCode, "");
    EXPECT_TRUE(stranger.players.empty());
    EXPECT_EQ(stranger.dataValue("v"), "0.1.0");
    EXPECT_FALSE(stranger.dataValue("j"));
}

TEST(LobbyJson, AQueryNamesItsFiltersAsTheServiceReadsThem) {
    const std::vector<LobbyFilter> filters = {{LobbyFilter::Field::AvailableSlots, "1"},
                                              {LobbyFilter::Field::IsLocked, "0"},
                                              {LobbyFilter::Field::Index1, "0.1.0"}};
    const nlohmann::json query = lobbyQueryJson(1, filters);
    const auto read = ::services::readFilters(query.at("filters"));
    ASSERT_EQ(read.size(), 3u);
    using Field = ::services::Filter::Field;
    // The filters must come back in the order they were given.
    EXPECT_EQ(read[0].field, Field::AvailableSlots);
    EXPECT_EQ(read[1].field, Field::IsLocked);
    EXPECT_EQ(read[2].field, Field::Index1);
    EXPECT_EQ(read[2].value, "0.1.0");
}

}  // namespace
}  // namespace platform::services

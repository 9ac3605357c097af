// The client library against varnel-services on loopback.
#include "platform/services/services_client.hpp"

#include <asio.hpp>

#include "tests/platform/services/services_fixture.hpp"

namespace platform::services {
namespace {

// Tests call the client through await, which runs the scene until the answer is in, so a sequence
// of requests reads like plain code. A failed request shows as an Outcome without a value and with
// a text in error.
class ServicesClientTest : public ServicesFixture {
  protected:
    // Awaits `call` to the end and returns its outcome.
    template <class T>
    Outcome<T> await(Async<T> call) {
        Outcome<T> out;
        // The routine writes into the local out, so it has to finish before this function returns.
        scene.routines().start(awaitInto(std::move(call), &out), nullptr);
        EXPECT_TRUE(runUntil([&] { return out.done; })) << "no answer in time";
        return out;
    }
    // An Async<> has no result of its own; its Outcome<bool> says whether the call succeeded.
    Outcome<bool> await(Async<> call) {
        Outcome<bool> out;
        scene.routines().start(awaitInto(std::move(call), &out), nullptr);
        EXPECT_TRUE(runUntil([&] { return out.done; })) << "no answer in time";
        return out;
    }
    // Initialises before signing in. Every call makes a client of its own, so one test can play
    // several players at once.
    std::unique_ptr<ServicesClient> signedIn() {
        auto c = std::make_unique<ServicesClient>(scene.workQueue(), address());
        EXPECT_TRUE(await(c->initialize()).value);
        EXPECT_TRUE(await(c->signInAnonymously()).value);
        return c;
    }
    // Two places, one of which the creator takes. The entry "j" is hidden from players outside the
    // lobby, while "v" can be searched for through Index1.
    static NewLobby gameLobby(bool isPrivate) {
        return {"Match",
                2,
                isPrivate,
                {{"j", {"JOINCODE", false, false}}, {"v", {"0.1.0", true, true}}}};
    }
};

TEST_P(ServicesClientTest, AHostAndAClientMeetThroughALobbyAndARelayJoinCode) {
    startService();
    auto host = signedIn();
    EXPECT_TRUE(host->isSignedIn());
    EXPECT_EQ(host->playerId().size(), 32u);
    const auto allocation = await(host->createAllocation(2)).value;
    ASSERT_TRUE(allocation);
    const auto joinCode = await(host->getJoinCode(allocation->allocationId)).value;
    ASSERT_TRUE(joinCode);
    NewLobby request = gameLobby(false);
    // Puts the real relay join code in place of the sample text; this is how the client later
    // finds the host's allocation.
    request.data["j"].value = *joinCode;
    const auto created = await(host->createLobby(request)).value;
    ASSERT_TRUE(created);
    EXPECT_EQ(created->hostId, host->playerId());
    EXPECT_EQ(created->lobbyCode.size(), 6u);

    auto client = signedIn();
    // All three must hold for the new lobby: one of its two places is free, it is not locked, and
    // Index1 matches its "v" entry.
    const std::vector<LobbyFilter> filters = {{LobbyFilter::Field::AvailableSlots, "1"},
                                              {LobbyFilter::Field::IsLocked, "0"},
                                              {LobbyFilter::Field::Index1, "0.1.0"}};
    const auto found = await(client->queryLobbies(1, filters)).value;
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    EXPECT_FALSE((*found)[0].dataValue("j"));  // members only
    const auto joined = await(client->joinLobbyById((*found)[0].id)).value;
    ASSERT_TRUE(joined);
    // The same entry was withheld in the query result above; joining the lobby is what reveals it.
    EXPECT_EQ(joined->dataValue("j"), *joinCode);
    EXPECT_EQ(joined->availableSlots, 0);
    const auto place = await(client->joinAllocation(*joined->dataValue("j"))).value;
    ASSERT_TRUE(place);
    // Ties the client's place to this very host: both sides hold the same connection data.
    EXPECT_EQ(place->hostConnectionData, allocation->connectionData);
    EXPECT_EQ(place->relayPort, service->relayPort());

    EXPECT_TRUE(await(host->sendHeartbeat(created->id)).value);
    EXPECT_TRUE(await(host->updateLobby(created->id, true)).value->isLocked);
    EXPECT_TRUE(await(client->removePlayer(created->id, client->playerId())).value);
    // The client took itself out of the lobby, so one of the two places is free again.
    EXPECT_EQ(await(host->getLobby(created->id)).value->availableSlots, 1);
    EXPECT_TRUE(await(host->deleteLobby(created->id)).value);
    EXPECT_EQ(await(host->getLobby(created->id)).error, "lobby not found");
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Callers tell failures apart by fragments of the error text, so these fragments are part of the
// interface: changing the wording can break them.
TEST_P(ServicesClientTest, FailuresCarryTheTextsTheSessionControlLooksFor) {
    // Nothing listens on a port that was free a moment ago.
    asio::io_context io;
    // Port 0 lets the system pick a free port; closing the acceptor then leaves that port without
    // a listener.
    asio::ip::tcp::acceptor closed(io, {asio::ip::make_address("127.0.0.1"), 0});
    const int freePort = closed.local_endpoint().port();
    closed.close();
    ServicesClient nowhere(scene.workQueue(), "http://127.0.0.1:" + std::to_string(freePort));
    await(nowhere.initialize());
    const std::string unreachable = await(nowhere.queryLobbies(1, {})).error;
    EXPECT_TRUE(contains(unreachable, "destination host")) << unreachable;
    const std::string signIn = await(nowhere.signInAnonymously()).error;
    EXPECT_TRUE(contains(signIn, "authentication") && contains(signIn, "destination host"))
        << signIn;
    // A probe that finds no service answers false rather than failing. value_or(true) turns a
    // missing answer into a test failure.
    EXPECT_FALSE(await(nowhere.probe()).value.value_or(true));

    // A listener that accepts and never answers.
    asio::ip::tcp::acceptor silent(io, {asio::ip::make_address("127.0.0.1"), 0});
    // The connection itself succeeds and only the answer is missing, yet the error must carry the
    // same "destination host" text as a refused connection.
    ServicesClient slow(scene.workQueue(),
                        "http://127.0.0.1:" + std::to_string(silent.local_endpoint().port()),
                        {1, 1});
    await(slow.initialize());
    const std::string timedOut = await(slow.queryLobbies(1, {})).error;
    EXPECT_TRUE(contains(timedOut, "destination host")) << timedOut;

    // An address with an unsupported scheme must not be reported as an unreachable host. The
    // temporary client lives until the end of the whole expression, so it outlasts the await.
    EXPECT_FALSE(contains(await(ServicesClient(scene.workQueue(), "ftp://x").initialize()).error,
                          "destination"));

    // Set before the service starts; the clock below then moves 61 seconds, one more than a token
    // lives, without any real waiting.
    config.tokenLifetime = std::chrono::seconds(60);
    startService();
    auto player = signedIn();
    EXPECT_TRUE(await(player->probe()).value.value_or(false));
    const std::string wrongCode = await(player->joinLobbyByCode("ZZZZZZ")).error;
    EXPECT_EQ(wrongCode, "no lobby has this code");
    auto other = signedIn();
    const auto lobby = await(other->createLobby(gameLobby(true))).value;
    // The creator and this player fill both places, so the third player, with a correct code, is
    // turned away as "lobby is full".
    await(player->joinLobbyByCode(lobby->lobbyCode));
    auto third = signedIn();
    EXPECT_EQ(await(third->joinLobbyByCode(lobby->lobbyCode)).error, "lobby is full");

    clock.advance(std::chrono::seconds(61));
    // The first request after the expiry brings it to light: it fails, and from then on the client
    // counts as signed out.
    const std::string expired = await(player->queryLobbies(1, {})).error;
    EXPECT_TRUE(contains(expired, "unauthorized") && contains(expired, "authentication"))
        << expired;
    EXPECT_FALSE(player->isSignedIn());
    // Copied before the new sign-in replaces it. An anonymous sign-in after expiry makes a new
    // player instead of bringing back the old one.
    const std::string previous = player->playerId();
    EXPECT_TRUE(await(player->signInAnonymously()).value);
    EXPECT_TRUE(player->isSignedIn());
    EXPECT_NE(player->playerId(), previous);
}

// Runs each test above once for every entry of AllStores, with storeName naming the variants.
INSTANTIATE_TEST_SUITE_P(Stores, ServicesClientTest, AllStores, storeName);

}  // namespace
}  // namespace platform::services

// The client library against varnel-services on loopback.
#include "platform/services/services_client.hpp"

#include <asio.hpp>

#include "tests/platform/services/recording_proxy.hpp"
#include "tests/platform/services/services_fixture.hpp"

namespace platform::services {
namespace {

// Adds ready-made clients and a lobby request to the fixture; each test starts the service itself,
// after any change to the config.
class ServicesClientTest : public ServicesFixture {
  protected:
    // Needs startService() first, because address() reads the port from the running service. A
    // failed step is reported but does not stop the test, so the client comes back either way.
    std::unique_ptr<ServicesClient> signedIn() {
        auto c = std::make_unique<ServicesClient>(scene.workQueue(), address());
        EXPECT_TRUE(await(c->initialize()).value);
        EXPECT_TRUE(await(c->signInAnonymously()).value);
        return c;
    }
    // A lobby with two places, one of which the host takes. The entry "j" has both flags off and
    // stays hidden from a player who has not joined; "v" has both on, and a query finds the lobby
    // by its value through Index1.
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
    // The relay's join code travels inside the lobby, so a player who joins the lobby can read it
    // there and go on to the allocation.
    request.data["j"].value = *joinCode;
    const auto created = await(host->createLobby(request)).value;
    ASSERT_TRUE(created);
    EXPECT_EQ(created->hostId, host->playerId());
    EXPECT_EQ(created->lobbyCode.size(), 6u);

    auto client = signedIn();
    // The new lobby meets the three filters: one of its two places is free, it is not locked yet,
    // and its "v" is 0.1.0.
    const std::vector<LobbyFilter> filters = {{LobbyFilter::Field::AvailableSlots, "1"},
                                              {LobbyFilter::Field::IsLocked, "0"},
                                              {LobbyFilter::Field::Index1, "0.1.0"}};
    const auto found = await(client->queryLobbies(1, filters)).value;
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    EXPECT_FALSE((*found)[0].dataValue("j"));  // members only
    const auto joined = await(client->joinLobbyById((*found)[0].id)).value;
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->dataValue("j"), *joinCode);
    // Two places, less the host and this client, leave 0.
    EXPECT_EQ(joined->availableSlots, 0);
    const auto place = await(client->joinAllocation(*joined->dataValue("j"))).value;
    ASSERT_TRUE(place);
    // The client gets the same connection data that the host was given with its allocation, which
    // shows that the code led to the right one.
    EXPECT_EQ(place->hostConnectionData, allocation->connectionData);
    EXPECT_EQ(place->relayPort, service->relayPort());

    EXPECT_TRUE(await(host->sendHeartbeat(created->id)).value);
    EXPECT_TRUE(await(host->updateLobby(created->id, true)).value->isLocked);
    // The client takes itself out, which frees its place: the available slots go from 0 back to 1.
    EXPECT_TRUE(await(client->removePlayer(created->id, client->playerId())).value);
    EXPECT_EQ(await(host->getLobby(created->id)).value->availableSlots, 1);
    EXPECT_TRUE(await(host->deleteLobby(created->id)).value);
    // A deleted lobby is reported as an error with the service's own words, not as an empty value.
    EXPECT_EQ(await(host->getLobby(created->id)).error, "lobby not found");
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The failure an outcome carries; a Protocol failure with a note when it carries another.
template <class T>
ServiceFailure failureOf(const Outcome<T>& out) {
    // An exception_ptr gives up its type only by being thrown again. Any other exception is
    // swallowed by the catch-all and, like an outcome without a failure, ends at the last line as
    // a Protocol failure that quotes the error text.
    try {
        if (out.thrown) std::rethrow_exception(out.thrown);
    } catch (const ServiceFailure& f) {
        return f;
    } catch (...) {
    }
    return ServiceFailure::protocol("no ServiceFailure: " + out.error);
}

// Each kind of failure, as the client reports it, with the words the online session's rules
// look for in its message.
TEST_P(ServicesClientTest, FailuresAreTypedAndWordedForTheSessionRules) {
    // Nothing listens on a port that was free a moment ago.
    asio::io_context io;
    // Port 0 lets the system pick a free port. It has to be read before close(), as a closed
    // acceptor has no local endpoint.
    asio::ip::tcp::acceptor closed(io, {asio::ip::make_address("127.0.0.1"), 0});
    const int freePort = closed.local_endpoint().port();
    closed.close();
    ServicesClient nowhere(scene.workQueue(), "http://127.0.0.1:" + std::to_string(freePort));
    await(nowhere.initialize());
    const ServiceFailure unreachable = failureOf(await(nowhere.queryLobbies(1, {})));
    EXPECT_EQ(unreachable.kind(), FailureKind::Unreachable);
    // No HTTP answer came, so there is no status to report.
    EXPECT_EQ(unreachable.status(), 0);
    EXPECT_TRUE(contains(unreachable.what(), "destination host")) << unreachable.what();
    // A failed sign-in has to carry the words for both the sign-in and the network, since the
    // session's rules search the message for them.
    const ServiceFailure signIn = failureOf(await(nowhere.signInAnonymously()));
    EXPECT_EQ(signIn.kind(), FailureKind::Unreachable);
    EXPECT_TRUE(contains(signIn.what(), "authentication") &&
                contains(signIn.what(), "destination host"))
        << signIn.what();
    // probe() reports a dead service as the value false. value_or(true) makes the check fail as
    // well if the call ended without a value.
    EXPECT_FALSE(await(nowhere.probe()).value.value_or(true));

    // A listener that accepts and never answers.
    asio::ip::tcp::acceptor silent(io, {asio::ip::make_address("127.0.0.1"), 0});
    // The test never calls accept(), but the system completes the connection from the listen
    // queue. The client thus connects, sends its request and waits until it gives up, which must
    // happen within the 10 seconds that await() allows.
    ServicesClient slow(scene.workQueue(),
                        "http://127.0.0.1:" + std::to_string(silent.local_endpoint().port()),
                        {1, 1});
    await(slow.initialize());
    const ServiceFailure timedOut = failureOf(await(slow.queryLobbies(1, {})));
    EXPECT_EQ(timedOut.kind(), FailureKind::TimedOut);
    EXPECT_TRUE(contains(timedOut.what(), "destination host")) << timedOut.what();

    // A wrong address is a mistake in the setup, so its message must not contain the word that
    // marks a network failure. The temporary client lives to the end of the full expression and so
    // outlasts the call.
    const ServiceFailure badAddress =
        failureOf(await(ServicesClient(scene.workQueue(), "ftp://x").initialize()));
    EXPECT_EQ(badAddress.kind(), FailureKind::Protocol);
    EXPECT_FALSE(contains(badAddress.what(), "destination"));

    // Set before startService(), which hands the config to the service. The clock is moved past
    // these 60 seconds further down.
    config.tokenLifetime = std::chrono::seconds(60);
    startService();
    auto player = signedIn();
    EXPECT_TRUE(await(player->probe()).value.value_or(false));
    auto other = signedIn();
    // The lobby has two places: its host holds one and player takes the other, so third finds it
    // full.
    const auto lobby = await(other->createLobby(gameLobby(true))).value;
    await(player->joinLobbyByCode(lobby->lobbyCode));
    auto third = signedIn();
    // The calls run while the array is being filled, from top to bottom. player is a member of the
    // lobby but not its host, hence the 403 for its update.
    const struct Refusal {
        const char* name;
        Outcome<Lobby> outcome;
        FailureKind kind;
        int status;
        const char* code;
    } refusals[] = {
        {"wrong code", await(player->joinLobbyByCode("ZZZZZZ")), FailureKind::NotFound, 404,
         "lobby_code_not_found"},
        {"full", await(third->joinLobbyByCode(lobby->lobbyCode)), FailureKind::Conflict, 409,
         "lobby_full"},
        {"not the host", await(player->updateLobby(lobby->id, true)), FailureKind::Forbidden, 403,
         "forbidden"},
        {"gone", await(player->getLobby(std::string(32, '0'))), FailureKind::NotFound, 404,
         "lobby_not_found"},
    };
    for (const Refusal& r : refusals) {
        const ServiceFailure f = failureOf(r.outcome);
        EXPECT_EQ(f.kind(), r.kind) << r.name << ": " << f.what();
        EXPECT_EQ(f.status(), r.status) << r.name;
        EXPECT_EQ(f.code(), r.code) << r.name;
    }
    // The service's own sentence reaches the caller unchanged for a refusal like this one.
    EXPECT_EQ(refusals[0].outcome.error, "no lobby has this code");

    // The service runs on the manual clock, so 61 seconds pass at once and outlive the token's 60.
    clock.advance(std::chrono::seconds(61));
    const ServiceFailure expired = failureOf(await(player->queryLobbies(1, {})));
    EXPECT_EQ(expired.kind(), FailureKind::Unauthorized);
    EXPECT_EQ(expired.code(), "unauthorized");
    EXPECT_TRUE(contains(expired.what(), "unauthorized") &&
                contains(expired.what(), "authentication"))
        << expired.what();
    // The refused token ends the sign-in on the client's side too. A new anonymous sign-in then
    // yields an id other than the one playerId() gave before it.
    EXPECT_FALSE(player->isSignedIn());
    const std::string previous = player->playerId();
    EXPECT_TRUE(await(player->signInAnonymously()).value);
    EXPECT_TRUE(player->isSignedIn());
    EXPECT_NE(player->playerId(), previous);
}

// An https service is spoken to only once it proved itself: its certificate must verify against
// the configured authorities (or the system's) and hold for the address's host. Otherwise the
// call fails as Insecure, in words that the session does not take for a lost network, and
// nothing went out but the TLS handshake (a plain-text retry would show in the recording).
TEST_P(ServicesClientTest, OverTlsOnlyAServiceThatProvesItselfIsSpokenTo) {
    // Besides setting up the service's certificate this fills trust, which the cases below copy,
    // so it has to come before them as well.
    useTls();
    startService();
    // A second authority, which did not sign the service's certificate: a client that trusts this
    // one must refuse the service.
    const auto stranger = ::services::testing::makeTestCertificates();
    const struct {
        const char* name;
        const char* host;  // the proxy's, which the address names
        TlsTrust trust;
        const char* problem;  // empty: the sign-in succeeds
    } cases[] = {
        {"the service's authority", "127.0.0.1", trust, ""},
        {"another authority", "127.0.0.1", {stranger.caFile}, "did not verify"},
        {"the system's authorities", "127.0.0.1", {}, "did not verify"},
        {"a certificate for another name", "127.0.0.2", trust, "not for 127.0.0.2"},
    };
    for (const auto& c : cases) {
        testing::RecordingProxy proxy(c.host);
        proxy.forwardTo("127.0.0.1", service->httpPort());
        ServicesClient client(scene.workQueue(),
                              "https://" + std::string(c.host) + ":" + std::to_string(proxy.port()),
                              {}, c.trust);
        await(client.initialize());
        const auto signedIn = await(client.signInAnonymously());
        // Checked before the cases part ways. A refused service still received the client's
        // handshake through the proxy, so there is an opening to judge in those cases too.
        EXPECT_TRUE(proxy.onlyTls()) << c.name;
        if (*c.problem == '\0') {
            EXPECT_TRUE(signedIn.value) << c.name << ": " << signedIn.error;
            continue;
        }
        const ServiceFailure f = failureOf(signedIn);
        EXPECT_EQ(f.kind(), FailureKind::Insecure) << c.name << ": " << f.what();
        EXPECT_TRUE(contains(f.what(), c.problem)) << c.name << ": " << f.what();
        EXPECT_FALSE(contains(f.what(), "destination host")) << f.what();
        EXPECT_FALSE(client.isSignedIn());
    }
    // TearDown() removes the folder of the fixture's own certificates, not this second one.
    std::filesystem::remove_all(stranger.folder);
}

// Whatever a service words a refusal as, its kind comes from the status and the session's rules
// still find their words.
TEST(ServiceFailureWords, EveryRefusedTokenSaysUnauthorizedAndAuthentication) {
    // contains() minds upper and lower case, so "Unauthorized" from the service is not enough: the
    // message needs the word in small letters as well. The empty text shows that the words do not
    // depend on the service.
    for (const char* text : {"", "token expired", "Unauthorized"}) {
        const ServiceFailure f = ServiceFailure::refused(401, "", text);
        const std::string message = f.what();
        EXPECT_EQ(f.kind(), FailureKind::Unauthorized) << text;
        EXPECT_TRUE(contains(message, "unauthorized") && contains(message, "authentication"))
            << message;
    }
    // 400 and 413 share a kind, and 302, which is neither a success nor one of the known refusals,
    // ends as Protocol.
    const struct {
        int status;
        FailureKind kind;
    } statuses[] = {{400, FailureKind::BadRequest},  {413, FailureKind::BadRequest},
                    {404, FailureKind::NotFound},    {409, FailureKind::Conflict},
                    {429, FailureKind::RateLimited}, {503, FailureKind::Unavailable},
                    {302, FailureKind::Protocol}};
    for (const auto& s : statuses)
        EXPECT_EQ(ServiceFailure::refused(s.status, "", "").kind(), s.kind) << s.status;
}

// Runs the TEST_P tests once per store; the plain TEST above needs no store and runs once.
INSTANTIATE_TEST_SUITE_P(Stores, ServicesClientTest, AllStores, storeName);

}  // namespace
}  // namespace platform::services

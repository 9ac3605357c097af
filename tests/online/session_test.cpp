// The session control against doubles of the services and the networking layer: who hosts and
// who joins, the failure texts, locking, leaving, the keep-alive, and attempts that end or are
// replaced while their answers are on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "online/payload.hpp"
#include "tests/online/session_fixture.hpp"

namespace varnel::online::testing {
namespace {

// The first device finds no lobby and becomes the host; the same call on the second device finds
// that lobby and makes it the client.
TEST(Session, AnOpenMatchHostsWhenNothingWaitsAndTheSecondDeviceJoinsIt) {
    TwoDevices t;
    t.a.session->StartProcess(false, "", false);
    t.step(5);
    EXPECT_EQ(t.a.session->events, (std::vector<Event>{Event::Searching, Event::Waiting}));
    EXPECT_TRUE(t.a.network.IsServer());
    EXPECT_TRUE(t.a.session->joinCodes.empty());  // an open match shows no code
    ASSERT_EQ(t.backend.lobbies.size(), 1u);
    const auto& lobby = t.backend.lobbies.begin()->second;
    // The lobby carries the host's version number under "v".
    EXPECT_EQ(lobby.data.at("v").value, t.a.session->thisVersionNumber);
    EXPECT_FALSE(lobby.isPrivate);

    t.b.session->StartProcess(false, "", false);
    t.step(8);
    EXPECT_EQ(t.b.session->events, (std::vector<Event>{Event::Searching, Event::ClientConnected}));
    EXPECT_FALSE(t.b.network.IsServer());
    EXPECT_EQ(t.a.lastEvent(), Event::ServerConnected);
    // Each side stores the other's connection id: the host is 0 and the first client is 1.
    EXPECT_EQ(t.a.session->opponentId, 1u);
    EXPECT_EQ(t.b.session->opponentId, 0u);
    // Once the opponent is in, the lobby holds two players and is locked.
    EXPECT_TRUE(t.backend.lobbies.begin()->second.isLocked);
    EXPECT_EQ(t.backend.lobbies.begin()->second.players.size(), 2u);
}

// With true as the first argument, an empty code creates a private lobby and a code joins one. The
// attempt reports ClearMessage where an open one reports Searching.
TEST(Session, APrivateMatchShowsItsCodeAndIsJoinedByItOrRefusesAWrongOne) {
    TwoDevices t;
    t.a.session->StartProcess(true, "", false);
    t.step(5);
    EXPECT_EQ(t.a.session->events, (std::vector<Event>{Event::ClearMessage, Event::Waiting}));
    ASSERT_EQ(t.a.session->joinCodes.size(), 1u);
    const std::string shown = t.a.session->joinCodes[0];
    EXPECT_EQ(shown, t.backend.lobbies.begin()->second.lobbyCode);
    EXPECT_NE(shown, t.backend.lobbies.begin()->second.data.at("j").value);  // relay code hidden
    EXPECT_TRUE(t.backend.lobbies.begin()->second.isPrivate);

    // A private lobby is not found by the open search.
    Device c(t.backend, t.relay, "C");
    // C's search comes back empty although A's lobby exists, so C hosts one of its own and the
    // backend holds two.
    c.session->StartProcess(false, "", false);
    for (int i = 0; i < 6; ++i) c.runner.step();
    EXPECT_EQ(t.backend.lobbies.size(), 2u);
    // C leaves as host, which takes its lobby away before B tries the codes.
    c.session->OnLobbyLeft();
    c.runner.step(3);

    // A refused code does not block the session: B starts again with the right code without
    // leaving first.
    t.b.session->StartProcess(true, "WRONG1", false);
    t.step(5);
    EXPECT_EQ(t.b.lastEvent(), Event::WrongCode);
    t.b.session->StartProcess(true, shown, false);
    t.step(8);
    EXPECT_EQ(t.b.lastEvent(), Event::ClientConnected);
    EXPECT_EQ(t.a.lastEvent(), Event::ServerConnected);
}

TEST(Session, FailuresDecideTheEventAndOneRepeatedSignIn) {
    // Nothing answers, but worded otherwise than the services client does today.
    const ServiceFailure refusedConnection(FailureKind::Unreachable, 0, "", "connection refused");
    struct Case {
        const char* name;
        bool isLan;
        const char* call;
        std::vector<ServiceFailure> failures;
        Event expected;
        int signIns;  // repeated sign-ins
    } cases[] = {
        {"no host", false, "QueryLobbies", {NoHost()}, Event::NoConnection, 0},
        {"unauthorized once", false, "QueryLobbies", {Refused(401)}, Event::Waiting, 1},
        {"unauthorized twice",
         false,
         "QueryLobbies",
         {Refused(401), Refused(401)},
         Event::Error,
         1},
        {"other search failure",
         false,
         "QueryLobbies",
         {Refused(429, "too many requests")},
         Event::Error,
         0},
        {"create: authentication", true, "CreateLobby", {Refused(401)}, Event::Waiting, 1},
        {"create: other",
         true,
         "CreateLobby",
         {Refused(429, "too many requests")},
         Event::Error,
         0},
        {"create: no host", true, "CreateAllocation", {NoHost()}, Event::NoConnection, 0},
        {"create: no connection, in other words",
         true,
         "CreateAllocation",
         {refusedConnection},
         Event::NoConnection,
         0},
        {"repeated sign-in fails", false, "QueryLobbies", {Refused(401)}, Event::Error, 0},
    };
    for (const Case& c : cases) {
        TwoDevices t;
        t.a.services.failNext[c.call] = {c.failures.begin(), c.failures.end()};
        if (std::string(c.name) == "repeated sign-in fails")
            t.a.services.failNext["SignInAnonymously"] = {
                Refused(503).prefixed("authentication failed: ")};
        const int before = t.a.services.signIns;
        t.a.session->StartProcess(c.isLan, "", false);
        t.step(12);
        EXPECT_EQ(t.a.lastEvent(), c.expected) << c.name;
        EXPECT_EQ(t.a.services.signIns - before, c.signIns) << c.name;
        if (c.expected == Event::Error || c.expected == Event::NoConnection) {
            EXPECT_FALSE(t.a.network.IsListening()) << c.name;
        }
    }

    // A join: the first "unauthorized" signs in again and repeats; anything else is a wrong code.
    TwoDevices t;
    t.a.session->StartProcess(true, "", false);
    t.step(5);
    const std::string joinCode = t.a.session->joinCodes.at(0);
    t.b.services.failNext["JoinLobbyByCode"] = {Refused(401), Refused(409, "lobby is full")};
    t.b.session->StartProcess(true, joinCode, false);
    t.step(12);
    EXPECT_EQ(t.b.lastEvent(), Event::WrongCode);
    EXPECT_EQ(t.calls("B:JoinLobbyByCode"), 2);
}

// The parts are put together by hand because Device finishes the first sign-in in its constructor,
// and here it has to stay open.
TEST(Session, TheFirstSignInAndARepeatedOneShareOneTask) {
    FakeBackend backend;
    FakeRelay relay;
    platform::Log log{nullptr};
    platform::Scene scene{&log};
    platform::HeadlessRunner runner{scene};
    FakeServices services(backend, scene.workQueue(), "A");
    FakeNetwork network(relay, scene.workQueue());
    auto& session = scene.createObject("S").addComponent<RecordingSession>();
    session.services = &services;
    session.network = &network;
    services.hold.insert("SignInAnonymously");
    runner.step();
    session.Setup();
    // The attempt needs a sign-in while the one from Setup is still held. It must wait for that
    // one and not send its own.
    session.StartProcess(false, "", false);  // before the first sign-in is through
    runner.step(4);
    EXPECT_EQ(session.events, std::vector<Event>{Event::Searching});
    ASSERT_EQ(services.held.size(), 1u);  // the repeated sign-in waits for the first
    // One answer serves both waiters: the count ends at 1 and the attempt goes on to host.
    services.release();
    runner.step(8);
    EXPECT_EQ(services.signIns, 1);
    EXPECT_EQ(session.events.back(), Event::Waiting);
    // Locals are destroyed in reverse order, so the services and the network would go before the
    // scene that owns the session. Removing the session first keeps its pointers valid for as long
    // as it lives.
    scene.destroy(session.object());
    runner.step();
}

TEST(Session, ADeviceWhoseFirstSignInFailedSignsInBeforeTheLobbyCalls) {
    // Nothing answered at start-up: this machine's own service starts only at Play.
    const ServiceFailure noService = NoHost().prefixed("authentication failed: ");
    FakeBackend backend;
    FakeRelay relay;
    Device a(backend, relay, "A", {noService});
    ASSERT_FALSE(a.services.IsSignedIn());
    a.session->StartProcess(false, "", false);
    a.runner.step(8);
    EXPECT_EQ(a.session->events, (std::vector<Event>{Event::Searching, Event::Waiting}));
    EXPECT_EQ(a.services.signIns, 1);
    EXPECT_EQ(std::count(backend.calls.begin(), backend.calls.end(), "A:QueryLobbies"), 1);
    EXPECT_FALSE(a.log.contains("nauthorized"));

    // Still nothing there: no lobby call goes out, and the player hears why.
    Device b(backend, relay, "B", {noService, noService});
    b.session->StartProcess(true, "", false);
    b.runner.step(8);
    EXPECT_EQ(b.session->events, (std::vector<Event>{Event::ClearMessage, Event::NoConnection}));
    EXPECT_EQ(std::count(backend.calls.begin(), backend.calls.end(), "B:CreateAllocation"), 0);
}

TEST(Session, AClientIsConnectedOnlyOnceTheRelayHasWelcomedIt) {
    // The host's relay connection has gone while its lobby is still there: the relay refuses
    // the client, which never was connected.
    TwoDevices t;
    t.a.session->StartProcess(true, "", false);
    t.step(5);
    // This stops the host's networking layer alone and bypasses the session, so the lobby and its
    // code remain in the backend.
    t.a.network.Shutdown();
    t.b.session->StartProcess(true, t.a.session->joinCodes.at(0), false);
    t.step(8);
    EXPECT_EQ(t.calls("B:JoinAllocation"), 1);
    // The lobby part of the join succeeds, yet neither ClientConnected nor WrongCode is reported.
    // The refusal arrives as a disconnect with id 0.
    EXPECT_EQ(t.b.session->events, std::vector<Event>{Event::ClearMessage});
    EXPECT_EQ(t.b.session->disconnects, std::vector<NetworkLayer::ClientId>{0});
}

TEST(Session, AThirdConnectionChangesNothing) {
    TwoDevices t;
    // This capacity admits two clients beside the host, hence the three connected ids below.
    t.relay.capacity = 2;
    t.a.session->StartProcess(true, "", false);
    t.step(5);
    const std::string joinCode = t.a.session->joinCodes.at(0);
    t.b.session->StartProcess(true, joinCode, false);
    t.step(8);
    ASSERT_EQ(t.a.session->opponentId, 1u);
    // A third device connects to the same relay room.
    Device c(t.backend, t.relay, "C");
    RelayAllocation place;
    place.allocationId = t.a.network.room;
    // C goes straight to the relay room without a session or a lobby, so the host sees nothing but
    // a bare connection.
    c.network.SetRelayData(place, false);
    c.network.StartClient();
    t.step(4);
    EXPECT_EQ(t.a.network.ConnectedClientsIds().size(), 3u);
    EXPECT_EQ(t.a.session->opponentId, 1u);
    // One update in the whole match: the third connection must not set off another.
    EXPECT_EQ(t.calls("A:UpdateLobby"), 1);
    // Its going is no loss of the opponent.
    c.network.Shutdown();
    t.step(2);
    EXPECT_TRUE(t.a.session->disconnects.empty());
    EXPECT_TRUE(t.a.log.contains("not the opponent"));
}

// Who deletes the lobby depends on the role: a client removes itself from it, a host deletes it.
TEST(Session, LeavingAsHostDeletesTheLobbyAndAsClientOnlyLeavesIt) {
    TwoDevices t;
    t.a.session->StartProcess(true, "", false);
    t.step(5);
    t.b.session->StartProcess(true, t.a.session->joinCodes.at(0), false);
    t.step(8);
    const std::string id = t.backend.lobbies.begin()->first;

    t.b.session->OnLobbyLeft();
    t.step(3);
    EXPECT_FALSE(t.b.network.IsListening());
    // The call log is searched by substring, so the "B:" prefix tells the devices apart and the id
    // ties the call to this lobby.
    EXPECT_EQ(t.calls("B:RemovePlayer " + id), 1);
    EXPECT_EQ(t.calls("B:DeleteLobby"), 0);
    // The host hears of it and closes its side, which deletes the lobby.
    EXPECT_EQ(t.a.session->disconnects, std::vector<NetworkLayer::ClientId>{1});
    EXPECT_EQ(t.calls("A:DeleteLobby " + id), 1);
    EXPECT_TRUE(t.backend.lobbies.empty());

    TwoDevices u;
    u.a.session->StartProcess(false, "", false);
    u.step(5);
    // A lobby has two places and the host fills one, which leaves 1.
    EXPECT_EQ(u.a.session->Matchmaking()->GetAvailableSlots(), 1);
    u.a.session->OnLobbyLeft();
    u.step(3);
    EXPECT_TRUE(u.backend.lobbies.empty());
    // Leaving also drops the matchmaking object, so callers have to expect null afterwards.
    EXPECT_EQ(u.a.session->Matchmaking(), nullptr);
}

TEST(Session, LeavingALobbyTheServiceHasClosedIsNoFailureButOtherFailuresAreLogged) {
    struct Case {
        const char* name;
        std::deque<ServiceFailure> removeFailures;  // forced answers to the client's leave
        bool logged;
    } cases[] = {
        {"the host left first and closed the lobby", {}, false},
        {"the lobby has gone, in other words", {Refused(404, "gone")}, false},
        {"the store did not answer", {Refused(503, "the store did not answer")}, true},
    };
    for (const Case& c : cases) {
        TwoDevices t;
        t.a.session->StartProcess(true, "", false);
        t.step(5);
        t.b.session->StartProcess(true, t.a.session->joinCodes.at(0), false);
        t.step(8);
        t.b.services.failNext["RemovePlayer"] = c.removeFailures;
        t.a.session->OnLobbyLeft();  // deletes the lobby; the client hears of it and leaves
        t.step(4);
        ASSERT_EQ(t.b.session->disconnects.size(), 1u) << c.name;
        EXPECT_EQ(t.calls("B:RemovePlayer"), 1) << c.name;
        EXPECT_EQ(t.b.log.contains("Failed leaving lobby"), c.logged) << c.name;
    }
}

TEST(Session, TheKeepAliveEndsAfterLeavingWithoutAnotherPingAndRetriesFailures) {
    TwoDevices t;
    t.a.session->StartProcess(false, "", false);
    t.step(5);
    EXPECT_EQ(t.calls("A:SendHeartbeat"), 1);
    t.runFor(16);
    EXPECT_EQ(t.calls("A:SendHeartbeat"), 2);
    EXPECT_GE(t.calls("A:GetLobby"), 6);  // re-read every 2 s
    t.a.session->OnLobbyLeft();
    const int reads = t.calls("A:GetLobby");
    t.runFor(40);
    EXPECT_EQ(t.calls("A:SendHeartbeat"), 2);
    EXPECT_EQ(t.calls("A:GetLobby"), reads);

    // Two failed pings are retried within the lobby's lifetime; the loop goes on.
    TwoDevices u;
    u.a.services.failNext["SendHeartbeat"] = {Refused(503), Refused(503)};
    u.a.session->StartProcess(false, "", false);
    u.step(5);
    u.runFor(4);
    EXPECT_EQ(u.calls("A:SendHeartbeat"), 3);
    u.runFor(16);
    EXPECT_EQ(u.calls("A:SendHeartbeat"), 4);
    EXPECT_FALSE(u.a.log.contains("given up"));
    // Five in a row end the loop with a log line.
    u.a.services.failNext["SendHeartbeat"] = {NoHost(), NoHost(), NoHost(), NoHost(), NoHost()};
    u.runFor(40);
    EXPECT_TRUE(u.a.log.contains("Lobby keep-alive given up"));
    const int pings = u.calls("A:SendHeartbeat");
    u.runFor(30);
    EXPECT_EQ(u.calls("A:SendHeartbeat"), pings);
}

// Slow or fixed-step frames must not stretch the keep-alive past the service's lobby timeout,
// nor crowd the service with requests when frames run fast.
TEST(Session, TheKeepAliveAndTheReReadsKeepRealTimeWhateverTheFrames) {
    TwoDevices t;
    t.a.realTime = 0;
    t.a.session->StartProcess(false, "", false);
    t.step(5);
    EXPECT_EQ(t.calls("A:SendHeartbeat"), 1);
    const int reads = t.calls("A:GetLobby");
    t.runFor(60);  // a minute of frames within a moment of real time
    EXPECT_EQ(t.calls("A:SendHeartbeat"), 1);
    EXPECT_EQ(t.calls("A:GetLobby"), reads);
    *t.a.realTime += MatchmakingService::HeartbeatInterval;
    t.step(2);
    EXPECT_EQ(t.calls("A:SendHeartbeat"), 2);
    EXPECT_GT(t.calls("A:GetLobby"), reads);
}

// The lobby arrives after its attempt has ended. It must be removed from the backend, or it would
// stay there without a host, and neither Waiting nor a join code may reach the player.
TEST(Session, AnEndedAttemptLeavesTheLobbyItsLateAnswerBringsAndReportsNothing) {
    TwoDevices t;
    t.a.services.hold.insert("CreateLobby");
    t.a.session->StartProcess(true, "", false);
    t.step(5);
    t.a.session->OnLobbyLeft();  // the player went back
    t.a.services.release();
    t.step(5);
    EXPECT_TRUE(t.backend.lobbies.empty());
    EXPECT_EQ(t.a.session->events, std::vector<Event>{Event::ClearMessage});
    EXPECT_FALSE(t.a.network.IsListening());
    EXPECT_TRUE(t.a.session->joinCodes.empty());
}

TEST(Session, ANewAttemptReplacesAnEarlierOneStillSearching) {
    TwoDevices t;
    t.a.services.hold.insert("QueryLobbies");
    t.a.session->StartProcess(false, "", false);
    t.step(2);
    // Clearing the hold lets the new attempt's calls through, while the search already held stays
    // held until release.
    t.a.services.hold.clear();
    t.a.session->StartProcess(true, "", false);
    t.step(5);
    t.a.services.release();  // the first search answers late
    t.step(5);
    EXPECT_EQ(t.a.session->events,
              (std::vector<Event>{Event::Searching, Event::ClearMessage, Event::Waiting}));
    // Had the late search answer been acted on, a second, open lobby would stand beside the
    // private one.
    EXPECT_EQ(t.backend.lobbies.size(), 1u);
    EXPECT_TRUE(t.backend.lobbies.begin()->second.isPrivate);
}

TEST(Session, AnOpenLobbyTakenFirstByAnotherDeviceMeansSearchingAgain) {
    TwoDevices t;
    t.a.session->StartProcess(false, "", false);
    t.step(5);
    // B finds A's lobby, but C takes it before B's join arrives.
    t.b.services.hold.insert("JoinLobbyById");
    t.b.session->StartProcess(false, "", false);
    t.step(3);
    // The added player fills the second of the two places, so the join B has under way is refused.
    t.backend.lobbies.begin()->second.players.push_back("player-C");
    t.b.services.hold.clear();
    t.b.services.release();
    t.step(10);
    // The second Searching is the new search. The full lobby is not offered again, so B ends up
    // hosting.
    EXPECT_EQ(t.b.session->events,
              (std::vector<Event>{Event::Searching, Event::Searching, Event::Waiting}));
    EXPECT_TRUE(t.b.network.IsServer());
}

// Players who press Play in an open match at the same moment all find no lobby and all host; the
// younger hosts then move into the oldest lobby until everyone is paired, but for one host left
// alone when their number is odd.
TEST(Session, PlayersWhoPressPlayTogetherEndInPairs) {
    for (const int players : {2, 3, 4}) {
        FakeBackend backend;
        FakeRelay relay;
        std::vector<std::unique_ptr<Device>> devices;
        for (int i = 0; i < players; ++i)
            devices.push_back(
                std::make_unique<Device>(backend, relay, std::string(1, char('A' + i))));
        for (auto& d : devices) d->session->StartProcess(false, "", false);
        for (int frame = 0; frame < 60 * 20; ++frame)
            for (auto& d : devices) d->runner.step();
        int paired = 0, waiting = 0;
        for (auto& d : devices) {
            if (d->session->OpponentConnected())
                ++paired;
            else if (d->lastEvent() == Event::Waiting)
                ++waiting;
        }
        EXPECT_EQ(paired, players / 2 * 2) << players << " players";
        EXPECT_EQ(waiting, players % 2) << players << " players";
        // The one left waits in the only open lobby, where the next player finds him.
        const auto open = std::count_if(backend.lobbies.begin(), backend.lobbies.end(),
                                        [](const auto& l) { return !l.second.isLocked; });
        EXPECT_EQ(open, players % 2) << players << " players";
        for (auto& d : devices) EXPECT_FALSE(d->log.contains("Error")) << players << " players";
    }
}

// A host that died while waiting leaves its open lobby behind for a while: the next player joins
// it, finds that the host never answers (or that the relay refuses him), passes it over and
// searches again, seeing "searching" until he hosts himself.
TEST(Session, ADeadHostsLobbyIsPassedOverAndTheSearchGoesOn) {
    struct Case {
        const char* name;
        bool relayRefuses;  // the host's relay room is gone; otherwise it welcomes in silence
    } cases[] = {{"the relay refuses", true}, {"the host never answers", false}};
    for (const Case& c : cases) {
        TwoDevices t;
        t.a.session->greets = false;
        t.a.session->StartProcess(false, "", false);
        t.step(5);
        const std::string dead = t.backend.lobbies.begin()->first;
        if (c.relayRefuses) t.a.network.Shutdown();
        t.b.session->StartProcess(false, "", false);
        t.runFor(5);
        EXPECT_EQ(t.b.session->events, (std::vector<Event>{Event::Searching, Event::Waiting}))
            << c.name;
        EXPECT_TRUE(t.b.network.IsServer()) << c.name;
        EXPECT_TRUE(t.b.log.contains("searching again")) << c.name;
        EXPECT_EQ(t.calls("B:JoinLobbyById " + dead), 1) << c.name;
        // The dead lobby stays passed over while B waits in its own.
        t.runFor(6);
        EXPECT_EQ(t.calls("B:JoinLobbyById " + dead), 1) << c.name;
        EXPECT_EQ(t.b.lastEvent(), Event::Waiting) << c.name;
    }
}

// A build whose moves or messages mean something else must not pair with this one: a join by
// code says so, and an open search passes such a lobby by.
TEST(Session, ALobbyOfAnotherProtocolIsNeverPlayed) {
    TwoDevices t;
    t.a.session->StartProcess(true, "", false);
    t.step(5);
    Lobby& lobby = t.backend.lobbies.begin()->second;
    EXPECT_EQ(lobby.data.at("p").value, "1");
    EXPECT_TRUE(lobby.data.at("p").isPublic);
    lobby.data["p"].value = "0";  // as an older build would have written it
    t.b.session->StartProcess(true, t.a.session->joinCodes.at(0), false);
    t.step(8);
    EXPECT_EQ(t.b.lastEvent(), Event::OtherVersion);
    EXPECT_EQ(t.calls("B:JoinAllocation"), 0);
    EXPECT_FALSE(t.b.network.IsListening());

    TwoDevices u;
    u.a.session->StartProcess(false, "", false);
    u.step(5);
    u.backend.lobbies.begin()->second.data["p"].value = "2";
    u.b.session->StartProcess(false, "", false);
    u.step(8);
    EXPECT_EQ(u.b.session->events, (std::vector<Event>{Event::Searching, Event::Waiting}));
    EXPECT_EQ(u.calls("B:JoinLobbyById"), 0);
}

TEST(Session, MessagesTravelAsLengthPrefixedTextAndNeedALiveSession) {
    TwoDevices t;
    EXPECT_FALSE(t.a.session->SendNetworkMessage("3", "0,1"));
    EXPECT_TRUE(t.a.log.contains("No online session: message 3 not sent"));
    EXPECT_TRUE(t.a.network.sent.empty());

    t.a.session->StartProcess(true, "", false);
    t.step(5);
    t.b.session->StartProcess(true, t.a.session->joinCodes.at(0), false);
    t.step(8);
    ASSERT_TRUE(t.a.session->SendNetworkMessage("1", "Lena"));
    ASSERT_TRUE(t.b.session->SendNetworkMessage("4", "0"));
    t.step(2);
    EXPECT_EQ(t.a.network.sent.back().second, std::string("\x04\0\0\0Lena", 8));
    EXPECT_EQ(t.b.network.sent.back().second, std::string("\x01\0\0\0"
                                                          "0",
                                                          5));
    EXPECT_EQ(t.b.session->received,
              (std::vector<std::pair<std::string, std::string>>{{"1", ""}, {"1", "Lena"}}));
    EXPECT_EQ(t.a.session->received,
              (std::vector<std::pair<std::string, std::string>>{{"4", "0"}}));
}

// The text is limited to 61 bytes and cut between characters: é would take bytes 61 and 62, so 60
// remain, and € after 59 letters would end at 62, so 59 remain.
TEST(Payload, EncodesAndDecodesAtTheEdges) {
    const std::string seventy(70, 'n');
    const std::string accented = std::string(60, 'a') + "\xC3\xA9" + "bc";  // é across byte 61
    struct Case {
        std::string text;
        std::string sent;  // the text as it travels
    } cases[] = {
        {"Lena", "Lena"},
        {"", ""},
        {seventy, std::string(61, 'n')},
        {accented, std::string(60, 'a')},
        {std::string(59, 'a') + "\xE2\x82\xAC", std::string(59, 'a') + ""},  // € needs 3 bytes
    };
    for (const Case& c : cases) {
        const std::string payload = EncodePayload(c.text);
        ASSERT_EQ(payload.size(), 4 + c.sent.size());
        EXPECT_EQ(static_cast<unsigned char>(payload[0]), c.sent.size());
        // Lengths up to 61 fit in the first byte, so the other three are zero.
        EXPECT_EQ(payload.substr(1, 3), std::string(3, '\0'));
        std::string error;
        EXPECT_EQ(DecodePayload(payload, error), c.sent) << c.text;
    }
    // 58 letters and the three bytes of € make exactly 61, which is 0x3D, and nothing is cut.
    EXPECT_EQ(EncodePayload(std::string(58, 'a') + "\xE2\x82\xAC"),
              std::string("\x3D\0\0\0", 4) + std::string(58, 'a') + "\xE2\x82\xAC");

    // A payload fails if its four length bytes are incomplete, if it holds fewer bytes than
    // announced, or if the length exceeds 61. 0x3E announces 62 and is refused although all 62
    // bytes are there. The last row has no text at all and still reports the range, so the range
    // is checked before the bytes are read.
    const struct Bad {
        std::string payload;
        const char* error;
    } bad[] = {
        {"", "Reading past the end of the buffer"},
        {std::string("\x01\0\0", 3), "Reading past the end of the buffer"},
        {std::string("\x05\0\0\0abc", 7), "Reading past the end of the buffer"},
        {std::string("\x3E\0\0\0", 4) + std::string(62, 'x'), "out of range"},
        {std::string("\xFF\xFF\xFF\xFF"
                     "a",
                     5),
         "out of range"},
        {std::string("\0\0\0\x80", 4), "out of range"},
    };
    for (const Bad& b : bad) {
        std::string error;
        EXPECT_FALSE(DecodePayload(b.payload, error));
        EXPECT_NE(error.find(b.error), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace varnel::online::testing

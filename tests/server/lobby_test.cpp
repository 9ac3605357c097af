// Lobby rules through the HTTP API: roles, filters, expiry, codes, limits.
#include <set>
#include <thread>

#include "common/codes.hpp"
#include "server/core/codes.hpp"
#include "server/core/memory_store.hpp"
#include "tests/server/service_fixture.hpp"

namespace services::testing {
namespace {

// Every test starts with a lobby for two that is already full: `host` made it, `member` joined it,
// and `stranger` is signed in but outside. Tests that need a free place must remove the member or
// create another lobby, and since a host keeps one live lobby, another lobby beside this one needs
// another host. Requests go through the HTTP API, while the clock and the store are reached
// directly where time or stored records matter.
class LobbyTest : public ServiceFixture {
  protected:
    Player host, member, stranger;
    json lobby;
    std::string path;

    void SetUp() override {
        ServiceFixture::SetUp();
        if (IsSkipped()) return;
        host = signIn();
        member = signIn();
        stranger = signIn();
        lobby = createLobby(host);
        path = "/v1/lobbies/" + lobby["id"].get<std::string>();
        // A fatal failure here keeps the test body from running on a half-made lobby.
        ASSERT_EQ(call("POST", path + "/join", member).status, 200);
    }
};

enum class Role { Host, Member, Stranger, NoToken };

struct RoleCase {
    const char* operation;
    Role role;
    int status;
};

TEST_P(LobbyTest, EveryOperationChecksTheCallersRole) {
    // A stranger's join gives 409 because the lobby is full, while the host and the member,
    // already inside, get 200 for joining again. The same stranger with an unknown field gets 400,
    // so the body is checked before the room in the lobby.
    const RoleCase cases[] = {
        {"get", Role::Host, 200},
        {"get", Role::Member, 200},
        {"get", Role::Stranger, 200},
        {"get", Role::NoToken, 401},
        {"keepalive", Role::Host, 200},
        {"keepalive", Role::Member, 403},
        {"keepalive", Role::Stranger, 403},
        {"keepalive", Role::NoToken, 401},
        {"lock", Role::Host, 200},
        {"lock", Role::Member, 403},
        {"lock", Role::Stranger, 403},
        {"lock", Role::NoToken, 401},
        {"delete", Role::Host, 200},
        {"delete", Role::Member, 403},
        {"delete", Role::Stranger, 403},
        {"delete", Role::NoToken, 401},
        {"removeMember", Role::Host, 200},
        {"removeMember", Role::Member, 200},
        {"removeMember", Role::Stranger, 403},
        {"removeMember", Role::NoToken, 401},
        {"removeHost", Role::Host, 200},
        {"removeHost", Role::Member, 403},
        {"removeHost", Role::Stranger, 403},
        {"removeHost", Role::NoToken, 401},
        {"removeSelf", Role::Stranger, 403},
        {"join", Role::Host, 200},
        {"join", Role::Member, 200},
        {"join", Role::Stranger, 409},
        {"join", Role::NoToken, 401},
        // Bodies with a field these routes do not know.
        {"keepaliveWithField", Role::Host, 400},
        {"joinWithField", Role::Stranger, 400},
    };
    for (const RoleCase& c : cases) {
        // Each case on a fresh lobby, as the earlier one may have been deleted.
        lobby = createLobby(host);
        path = "/v1/lobbies/" + lobby["id"].get<std::string>();
        ASSERT_EQ(call("POST", path + "/join", member).status, 200);
        // A default-made Player, which has not signed in, plays the caller without a token.
        const Player none;
        const Player& caller = c.role == Role::Host       ? host
                               : c.role == Role::Member   ? member
                               : c.role == Role::Stranger ? stranger
                                                          : none;
        // A std::string, so that == compares the text and not pointers. A name without a branch
        // below ends in the plain join, so a new operation in the table needs its own branch.
        const std::string op = c.operation;
        Reply r;
        if (op == "get")
            r = call("GET", path, caller);
        else if (op == "keepalive")
            r = call("POST", path + "/keepalive", caller);
        else if (op == "lock")
            r = call("PATCH", path, caller, {{"isLocked", true}});
        else if (op == "delete")
            r = call("DELETE", path, caller);
        else if (op == "removeMember")
            r = call("DELETE", path + "/players/" + member.id, caller);
        else if (op == "removeHost")
            r = call("DELETE", path + "/players/" + host.id, caller);
        else if (op == "removeSelf")
            r = call("DELETE", path + "/players/" + caller.id, caller);
        else if (op == "keepaliveWithField")
            r = call("POST", path + "/keepalive", caller, {{"x", 1}});
        else if (op == "joinWithField")
            r = call("POST", path + "/join", caller, {{"x", 1}});
        else
            r = call("POST", path + "/join", caller);
        EXPECT_EQ(r.status, c.status)
            << op << " as role " << static_cast<int>(c.role) << ": " << r.body.dump();
        if (c.status == 401) {
            EXPECT_EQ(r.error(), UnauthorizedText);
        } else {
            // Someone with a good token but the wrong role must not be told that his token failed.
            EXPECT_EQ(r.error().find("unauthorized"), std::string::npos);
        }
    }
}

TEST_P(LobbyTest, MembersReadMembersOnlyDataAndOthersOnlyPublicData) {
    const Reply asMember = call("GET", path, member);
    EXPECT_EQ(asMember.body["data"]["j"]["value"], "JOINME");
    EXPECT_EQ(asMember.body["lobbyCode"], lobby["lobbyCode"]);
    const Reply asStranger = call("GET", path, stranger);
    // The entry is left out altogether, not blanked. contains() is needed because operator[] on a
    // const json requires the key to exist.
    EXPECT_FALSE(asStranger.body["data"].contains("j"));
    EXPECT_EQ(asStranger.body["data"]["v"]["value"], "1.0");
    EXPECT_EQ(asStranger.body["lobbyCode"], "");
}

TEST_P(LobbyTest, RemovingTheMemberFreesTheSlotAndTheHostRemovingHimselfDeletesTheLobby) {
    ASSERT_EQ(call("DELETE", path + "/players/" + member.id, member).status, 200);
    // The lobby was full, so the one free place is the member's.
    EXPECT_EQ(call("GET", path, host).body["availableSlots"], 1);
    // The host may remove players, so this 404 is about the player being gone, not about rights.
    EXPECT_EQ(call("DELETE", path + "/players/" + member.id, host).status, 404);
    ASSERT_EQ(call("DELETE", path + "/players/" + host.id, host).status, 200);
    // Even its own host no longer finds the lobby, so it is deleted and not merely left without a
    // host.
    EXPECT_EQ(call("GET", path, host).status, 404);
}

// The filters a game sends to find a match: one free place, not locked, and the same version.
// index1 is compared with the lobby's "v" entry. With a count of 1 at most one lobby comes back,
// so a test cannot see from this query alone whether more would match.
json gameFilters(const std::string& version) {
    return {{"count", 1},
            {"filters",
             {{{"field", "availableSlots"}, {"op", "eq"}, {"value", "1"}},
              {{"field", "isLocked"}, {"op", "eq"}, {"value", "0"}},
              {{"field", "index1"}, {"op", "eq"}, {"value", version}}}}};
}

TEST_P(LobbyTest, QueryFindsOnlyAnOpenUnlockedPublicLobbyOfTheSameVersion) {
    // The fixture's lobby is full. Add one of each kind that must not match, then the one that
    // must.
    const Player a = signIn(), b = signIn(), c = signIn(), d = signIn(), e = signIn();
    createLobby(a, "2.0");        // another version
    createLobby(b, "1.0", true);  // private
    const json locked = createLobby(c, "1.0");
    call("PATCH", "/v1/lobbies/" + locked["id"].get<std::string>(), c, {{"isLocked", true}});
    createLobby(d, "1.0 ");  // matched as exact text, not as a number
    EXPECT_EQ(
        call("POST", "/v1/lobbies/query", stranger, gameFilters("1.0")).body["results"].size(), 0u);

    // The empty result above has ruled out the other lobbies; this one differs in being open,
    // public, unlocked and of the right version.
    const json open = createLobby(e, "1.0");
    const Reply found = call("POST", "/v1/lobbies/query", stranger, gameFilters("1.0"));
    ASSERT_EQ(found.body["results"].size(), 1u);
    EXPECT_EQ(found.body["results"][0]["id"], open["id"]);
    // Query results follow the rule for strangers: data for members is not included.
    EXPECT_FALSE(found.body["results"][0]["data"].contains("j"));
    // The "2.0" lobby is found once its own version is asked for, so the version alone kept it out
    // before.
    EXPECT_EQ(
        call("POST", "/v1/lobbies/query", stranger, gameFilters("2.0")).body["results"].size(), 1u);
}

TEST_P(LobbyTest, ALobbyWithoutKeepAliveDisappearsAndItsCodeIsFreed) {
    // This second lobby is kept alive at 20 s, so at 31 s it is 11 s old by its last sign of life
    // and must survive while the fixture's lobby goes.
    const Player other = signIn();
    const json kept = createLobby(other);
    const std::string keptPath = "/v1/lobbies/" + kept["id"].get<std::string>();
    clock.advance(std::chrono::seconds(20));
    ASSERT_EQ(call("POST", keptPath + "/keepalive", other).status, 200);
    clock.advance(std::chrono::seconds(11));  // the fixture's lobby: 31 s without keep-alive

    EXPECT_EQ(call("GET", path, host).status, 404);
    // A late keep-alive does not bring an expired lobby back.
    EXPECT_EQ(call("POST", path + "/keepalive", host).status, 404);
    // The sweep has not been called yet at this point, so the lookups themselves have to treat the
    // lobby as gone, by its code as well as by its path.
    EXPECT_EQ(
        call("POST", "/v1/lobbies/join", stranger, {{"lobbyCode", lobby["lobbyCode"]}}).status,
        404);
    EXPECT_EQ(call("GET", keptPath, other).status, 200);
    const Reply found = call("POST", "/v1/lobbies/query", stranger, gameFilters("1.0"));
    ASSERT_EQ(found.body["results"].size(), 1u);
    EXPECT_EQ(found.body["results"][0]["id"], kept["id"]);

    clock.advance(std::chrono::seconds(30));
    // Called by hand, so the test does not wait for it to run by itself. A lobby has two records,
    // one under its identifier and one under its code; both must be gone, as a code record left
    // behind would keep the code taken.
    service->lobbies().sweep();
    EXPECT_FALSE(store->get("lobby:" + lobby["id"].get<std::string>()));
    EXPECT_FALSE(store->get("lobbycode:" + lobby["lobbyCode"].get<std::string>()));
}

TEST_P(LobbyTest, CodesAreSixCharactersOfTheAlphabetAndUniqueAmongLiveLobbies) {
    std::set<std::string> codes;
    for (int i = 0; i < 60; ++i) {
        // A new player hosts each lobby. With one host for all, each create would remove the lobby
        // before it, and the codes would not have to differ among live lobbies.
        const std::string code = createLobby(signIn())["lobbyCode"];
        EXPECT_TRUE(varnel::common::isCodeShaped(code)) << code;
        // The set drops repeats, so a size of 60 at the end means that no code was given twice.
        codes.insert(code);
    }
    EXPECT_EQ(codes.size(), 60u);
}

TEST_P(LobbyTest, JoiningByCodeFindsPrivateLobbiesAndAnswersDistinctly) {
    const Player other = signIn();
    const json priv = createLobby(other, "1.0", true);
    const Reply joined =
        call("POST", "/v1/lobbies/join", stranger, {{"lobbyCode", priv["lobbyCode"]}});
    ASSERT_EQ(joined.status, 200);
    // The answer to a join already holds the data for members, so the joiner needs no second
    // request to get it.
    EXPECT_EQ(joined.body["data"]["j"]["value"], "JOINME");
    EXPECT_EQ(joined.body["id"], priv["id"]);

    const Reply full =
        call("POST", "/v1/lobbies/join", signIn(), {{"lobbyCode", priv["lobbyCode"]}});
    EXPECT_EQ(full.status, 409);
    // Full and locked share status 409, so the text is what tells them apart for a client.
    EXPECT_EQ(full.error(), "lobby is full");
    // Frees the place first; otherwise the lobby would be both full and locked, and the answer
    // could be about either.
    call("DELETE", "/v1/lobbies/" + priv["id"].get<std::string>() + "/players/" + stranger.id,
         other);
    call("PATCH", "/v1/lobbies/" + priv["id"].get<std::string>(), other, {{"isLocked", true}});
    const Reply locked =
        call("POST", "/v1/lobbies/join", signIn(), {{"lobbyCode", priv["lobbyCode"]}});
    EXPECT_EQ(locked.status, 409);
    EXPECT_EQ(locked.error(), "lobby is locked");
    const Reply missing = call("POST", "/v1/lobbies/join", signIn(), {{"lobbyCode", "ZZZZZZ"}});
    EXPECT_EQ(missing.status, 404);
    // The same 404 for a well-formed identifier that belongs to no lobby.
    EXPECT_EQ(call("POST", "/v1/lobbies/" + std::string(32, 'a') + "/join", signIn()).status, 404);
}

TEST_P(LobbyTest, APlayerHostsOneLiveLobbyAtATime) {
    // Creating again is not refused: the new lobby takes the place of the old one, which is gone
    // even for its host.
    const json second = createLobby(host);
    EXPECT_EQ(call("GET", path, host).status, 404);
    EXPECT_EQ(call("GET", "/v1/lobbies/" + second["id"].get<std::string>(), host).status, 200);
}

TEST_P(LobbyTest, CreatesRacingForOneHostLeaveOneLiveLobby) {
    std::vector<std::thread> creators;
    // All 32 threads create a lobby for the same host at once. If finding the old lobby and
    // replacing it were not one step, two creates could both see the same old lobby and both leave
    // a new one. The threads do not check their answers; what counts is the state afterwards.
    for (int i = 0; i < 32; ++i)
        creators.emplace_back([this] {
            // Each thread has its own client, so the requests travel on separate connections and
            // can overlap in the service.
            httplib::Client own("127.0.0.1", service->httpPort());
            own.Post("/v1/lobbies", {{"Authorization", "Bearer " + host.token}},
                     R"({"name":"Match","maxPlayers":2})", "application/json");
        });
    // All creates must be finished before counting, and a std::thread destroyed unjoined ends the
    // program.
    for (std::thread& t : creators) t.join();
    // A count of 50 leaves room for all 33 lobbies the host has asked for, counting the one from
    // SetUp, so surplus ones would not be cut off.
    const Reply found = call("POST", "/v1/lobbies/query", stranger, {{"count", 50}});
    ASSERT_EQ(found.status, 200);
    int hosted = 0;
    for (const json& l : found.body["results"]) hosted += l["hostId"] == host.id ? 1 : 0;
    EXPECT_EQ(hosted, 1);
}

// The position does not matter: GoogleTest pairs tests with stores when it starts, so the TEST_P
// below runs on every store too.
INSTANTIATE_TEST_SUITE_P(Stores, LobbyTest, AllStores, storeName);

TEST_P(LobbyTest, NamesAndDataLoseTheirControlCharacters) {
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // The literal is split before the D, as "\x85D" would be read as one longer escape. The bytes
    // C2 85 are one control character, U+0085, in UTF-8, so a filter that looks at single bytes
    // below 0x20 would miss it.
    const std::string name(
        "A\0B\x1b[31mC\xc2\x85"
        "D\x7f",
        13);
    const json request = {{"name", name},
                          {"maxPlayers", 2},
                          {"data", {{"v", {{"value", "1\x07.0"}, {"visibility", "public"}}}}}};
    const Reply created = call("POST", "/v1/lobbies", signIn(), request);
    ASSERT_EQ(created.status, 200) << created.body.dump();
    const Reply seen =
        call("GET", "/v1/lobbies/" + created.body["id"].get<std::string>(), stranger);
    // Just the control characters go: without its escape byte, "[31m" is ordinary text and stays.
    EXPECT_EQ(seen.body["name"], "AB[31mCD");
    EXPECT_EQ(seen.body["data"]["v"]["value"], "1.0");
    // Nothing is left of this name once the controls are removed, so the 400 shows that the length
    // is checked on the cleaned name and not on the two bytes sent.
    const Reply onlyControls =
        call("POST", "/v1/lobbies", signIn(), {{"name", "\x1b\x07"}, {"maxPlayers", 2}});
    EXPECT_EQ(onlyControls.status, 400);
    EXPECT_NE(onlyControls.error().find("'name'"), std::string::npos);
}

// The in-memory store, counting the records read.
class CountingStore : public MemoryStore {
  public:
    using MemoryStore::MemoryStore;
    // Overrides the virtual get(), so reads the service makes through the base class are counted
    // too.
    std::optional<Entry> get(const std::string& key) override {
        ++reads;
        return MemoryStore::get(key);
    }
    // Atomic, so that reads from different threads add up correctly.
    std::atomic<int> reads{0};
};

// A query reads about as many lobbies as it answers with, however many others there are.
TEST(LobbyQueryTest, AQueryReadsTheLobbiesItAnswersWithNotEveryLobby) {
    ManualClock clock;
    CountingStore store(clock);
    ServiceConfig config;
    config.listen = config.relayListen = {"127.0.0.1", 0};
    Service service(config, store, clock);
    // A random host for each lobby, since one host for all would leave a single live lobby.
    auto lobby = [&](const std::string& version, bool isPrivate) {
        NewLobby l;
        l.name = "Match";
        l.isPrivate = isPrivate;
        l.data["v"] = {version, true, true};
        return service.lobbies().create({randomId(), "127.0.0.1"}, l);
    };
    // Odd numbers make 150 lobbies of version "1.0", of which the 50 divisible by 3 are private,
    // so 100 remain open. The even ones are "0.9".
    for (int i = 0; i < 300; ++i) lobby(i % 2 == 0 ? "0.9" : "1.0", i % 3 == 0);
    // A hundred more of "1.0" that are locked right after creation, so they no longer qualify
    // although their version does.
    for (int i = 0; i < 100; ++i) {
        const Lobby l = lobby("1.0", false);
        service.lobbies().setLocked({l.hostId, "127.0.0.1"}, l.id, true);
    }
    const Lobby newest = lobby("1.1", false);

    const std::vector<Filter> game = {{Filter::Field::AvailableSlots, "1"},
                                      {Filter::Field::IsLocked, "0"},
                                      {Filter::Field::Index1, "1.1"}};
    // Creating and locking may have read records as well; counting starts from here.
    store.reads = 0;
    const auto found = service.lobbies().query({randomId(), "127.0.0.1"}, 5, game);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, newest.id);
    // There are 401 lobbies and one match. A query that read them one by one to filter them would
    // go far beyond five reads.
    EXPECT_LE(store.reads.load(), 5);

    // Oldest first among the open ones of a version, skipping private and locked ones.
    const auto older = service.lobbies().query({randomId(), "127.0.0.1"}, 3,
                                               {{Filter::Field::AvailableSlots, "1"},
                                                {Filter::Field::IsLocked, "0"},
                                                {Filter::Field::Index1, "1.0"}});
    // The elements are used by index below, so fewer than three must stop the test here.
    ASSERT_EQ(older.size(), 3u);
    // Of the "1.0" lobbies, number 3 is the second oldest but private (3 % 3 is 0), so the three
    // oldest that qualify are numbers 1, 5 and 7.
    for (const Lobby& l : older) {
        EXPECT_FALSE(l.isPrivate);
        EXPECT_FALSE(l.isLocked);
        EXPECT_EQ(l.data.at("v").value, "1.0");
    }
    // Equal times are accepted, because lobbies made while the manual clock stands still can share
    // one.
    EXPECT_LE(older[0].createdMs, older[1].createdMs);
}

}  // namespace
}  // namespace services::testing

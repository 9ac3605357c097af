// Tokens, rate limits and request checks through the HTTP API.
#include "tests/server/service_fixture.hpp"

namespace services::testing {
namespace {

// Runs the service with small limits on a clock the tests move by hand, so that a few calls reach
// a limit and a minute or an hour passes at once. A test that makes many calls has to advance the
// clock between them or it meets the request limits instead of the check it is about.
class LimitsTest : public ServiceFixture {
  protected:
    void SetUp() override {
        // Set before the base SetUp, which would otherwise start the service with the default
        // settings.
        startLater = true;
        ServiceFixture::SetUp();
        // A skip in the base SetUp ends just that function, so this one has to return by itself.
        if (IsSkipped()) return;
        config.tokenLifetime = std::chrono::hours(1);
        config.lobbies.timeout = std::chrono::hours(1);  // the clock moves by minutes here
        config.lobbies.wrongCodesPerMinute = config.allocations.wrongCodesPerMinute = 3;
        // The address's budget is twice a player's, so one player meets his own limit first and a
        // second player from the same address meets the shared one.
        config.http.perAddressPerMinute = 40;
        config.http.perPlayerPerMinute = 20;
        start();
    }
};

TEST_P(LimitsTest, EveryTokenButAValidUnexpiredOneIsRefused) {
    const Player p = signIn();
    std::string forged = p.token;
    // Picks a character that differs from the present one, so the token is changed whatever it
    // ended with.
    forged.back() = forged.back() == '0' ? '1' : '0';
    std::string otherPlayer = p.token;
    otherPlayer[0] = otherPlayer[0] == 'a' ? 'b' : 'a';  // same signature, another identifier
    // Covers wrong shapes, a changed signature, a changed identifier, one character too many, and
    // a real identifier with a far expiry but a made-up signature.
    const std::string cases[] = {"",     "abc",       "a.b",         "a.b.c",
                                 forged, otherPlayer, p.token + "0", p.id + ".99999999999.00"};
    for (const std::string& token : cases) {
        const Reply r = call("POST", "/v1/lobbies/query", token);
        EXPECT_EQ(r.status, 401) << token;
        // The text is the same for every case, so the answer does not tell which check failed.
        EXPECT_EQ(r.error(), UnauthorizedText);
    }
    EXPECT_EQ(call("POST", "/v1/lobbies/query", p.token).status, 200);
    // The token's lifetime is exactly one hour, so it is already refused at the moment the hour is
    // full.
    clock.advance(std::chrono::hours(1));
    EXPECT_EQ(call("POST", "/v1/lobbies/query", p.token).status, 401);
}

TEST_P(LimitsTest, WrongCodesAreLimitedPerPlayerAndPerAddress) {
    const Player host = signIn(), guesser = signIn();
    const std::string code = createLobby(host, "1.0", true)["lobbyCode"];
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(call("POST", "/v1/lobbies/join", guesser, {{"lobbyCode", "ZZZZZZ"}}).status, 404);
    // Now even the right code is refused for this minute, and for every player of this address.
    EXPECT_EQ(call("POST", "/v1/lobbies/join", guesser, {{"lobbyCode", code}}).status, 429);
    // The three misses were lobby codes by another player, yet a new player's allocation code is
    // refused: both kinds of code share the address's count.
    EXPECT_EQ(call("POST", "/v1/allocations/join", signIn(), {{"joinCode", "ZZZZZZ"}}).status, 429);
    clock.advance(std::chrono::seconds(60));
    EXPECT_EQ(call("POST", "/v1/lobbies/join", guesser, {{"lobbyCode", code}}).status, 200);
}

// The limits count the last minute, not the clock's minute: a burst just before a minute ends
// does not get through again just after it.
TEST_P(LimitsTest, LimitsCountTheLastMinuteAcrossTheClocksMinutes) {
    const Player guesser = signIn();
    // Moves to one second before the next full minute: at 15 s into a minute it advances 44 s, to
    // second 59.
    clock.advance(std::chrono::milliseconds(60'000 - clock.nowMs() % 60'000 - 1000));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(call("POST", "/v1/lobbies/join", guesser, {{"lobbyCode", "ZZZZZZ"}}).status, 404);
    // Now one second into the next minute, but the three misses are 2 s old. A counter that
    // started afresh with each clock minute would answer 404 here.
    clock.advance(std::chrono::seconds(2));
    EXPECT_EQ(call("POST", "/v1/lobbies/join", guesser, {{"lobbyCode", "ZZZZZZ"}}).status, 429);
    // Together with the 2 s before, the misses are now 60 s old and have left the window.
    clock.advance(std::chrono::seconds(58));
    EXPECT_EQ(call("POST", "/v1/lobbies/join", guesser, {{"lobbyCode", "ZZZZZZ"}}).status, 404);
}

TEST_P(LimitsTest, RequestsAreLimitedPerPlayerThenPerAddress) {
    const Player p = signIn();
    int accepted = 0;
    while (call("POST", "/v1/lobbies/query", p).status == 200) ++accepted;
    // The full 20 queries pass although the player has signed in, so the sign-in does not use up
    // his own budget.
    EXPECT_EQ(accepted, 20);
    EXPECT_EQ(call("POST", "/v1/lobbies/query", p).error(), TooManyRequestsText);
    const Player q = signIn();
    accepted = 0;
    while (call("POST", "/v1/lobbies/query", q).status == 200) ++accepted;
    // The address's budget so far: two sign-ins and 22 queries (two of them refused).
    EXPECT_EQ(accepted, 40 - 2 - 22);
    // The 16 queries accepted for q are below his own 20, so it was the address that ran out, and
    // even a call without a token is now refused.
    EXPECT_EQ(call("GET", "/v1/health").status, 429);
    clock.advance(std::chrono::seconds(60));
    EXPECT_EQ(call("POST", "/v1/lobbies/query", q).status, 200);
}

// The body is raw text rather than json, so that a case can hold broken JSON. The error is matched
// by a fragment, which ties the refusal to the intended check without fixing the whole sentence.
struct BodyCase {
    const char* path;
    std::string body;
    int status;
    const char* errorContains;
};

TEST_P(LimitsTest, BodiesAreCheckedFieldByField) {
    const Player p = signIn();
    const std::string longName(65, 'x');
    // Nine entries, k0 to k8, one more than the eight allowed. Each is well formed, so the number
    // is what gets refused.
    const std::string entries = [] {
        std::string s;
        for (int i = 0; i < 9; ++i)
            s += (i ? "," : "") +
                 ("\"k" + std::to_string(i) + "\":{\"value\":\"\",\"visibility\":\"public\"}");
        return s;
    }();
    // The first body is 17 KiB of spaces, which is not valid JSON either; its 413 shows that the
    // size is checked before parsing. The later cases break one rule each and keep the rest valid,
    // so that another check does not answer first.
    const BodyCase cases[] = {
        {"/v1/lobbies", std::string(17 * 1024, ' '), 413, "16 KiB"},
        {"/v1/lobbies", "{\"name\":", 400, "valid JSON"},
        {"/v1/lobbies", "[]", 400, "JSON object"},
        {"/v1/lobbies", R"({"maxPlayers":2})", 400, "'name' is missing"},
        {"/v1/lobbies", R"({"name":"","maxPlayers":2})", 400, "'name'"},
        {"/v1/lobbies", R"({"name":")" + longName + R"(","maxPlayers":2})", 400, "'name'"},
        {"/v1/lobbies", R"({"name":5,"maxPlayers":2})", 400, "a text"},
        {"/v1/lobbies", R"({"name":"M","maxPlayers":3})", 400, "'maxPlayers'"},
        {"/v1/lobbies", R"({"name":"M","maxPlayers":2.5})", 400, "'maxPlayers'"},
        {"/v1/lobbies", R"({"name":"M","maxPlayers":2,"isPrivate":"yes"})", 400, "'isPrivate'"},
        {"/v1/lobbies", R"({"name":"M","maxPlayers":2,"owner":"me"})", 400,
         "unknown field 'owner'"},
        {"/v1/lobbies",
         R"({"name":"M","maxPlayers":2,"data":{"j":{"value":"x","visibility":"all"}}})", 400,
         "visibility"},
        {"/v1/lobbies",
         R"({"name":"M","maxPlayers":2,"data":{"j":{"value":")" + std::string(257, 'x') +
             R"(","visibility":"member"}}})",
         400, "'value'"},
        {"/v1/lobbies",
         R"({"name":"M","maxPlayers":2,"data":{"j":{"value":"x","visibility":"member","index":2}}})",
         400, "'index'"},
        {"/v1/lobbies", R"({"name":"M","maxPlayers":2,"data":{)" + entries + "}}", 400,
         "at most 8"},
        {"/v1/lobbies/query", R"({"count":0})", 400, "'count'"},
        {"/v1/lobbies/query", R"({"filters":[{"field":"name","op":"eq","value":"M"}]})", 400,
         "'field'"},
        {"/v1/lobbies/query", R"({"filters":[{"field":"isLocked","op":"gt","value":"0"}]})", 400,
         "'op'"},
        {"/v1/lobbies/join", R"({"lobbyCode":"abcdef"})", 400, "'lobbyCode'"},
        {"/v1/lobbies/join", R"({"lobbyCode":"ABCDE0"})", 400, "'lobbyCode'"},
        {"/v1/allocations", R"({"maxConnections":0})", 400, "'maxConnections'"},
        {"/v1/allocations", R"({"maxConnections":9})", 400, "maxConnections"},
    };
    for (const BodyCase& c : cases) {
        // There are 22 cases and a player has 20 requests a minute. The 22 minutes this adds up to
        // stay within the token's hour.
        clock.advance(std::chrono::seconds(60));  // stay within the small rate limits
        const Reply r = call("POST", c.path, p.token, c.body);
        EXPECT_EQ(r.status, c.status) << c.path << " " << c.body.substr(0, 80);
        EXPECT_NE(r.error().find(c.errorContains), std::string::npos) << r.error();
    }
}

// The same checks with the request limits set lower than their defaults.
class ConfiguredLimitsTest : public ServiceFixture {
  protected:
    void SetUp() override {
        startLater = true;
        ServiceFixture::SetUp();
        if (IsSkipped()) return;
        // Members not named here keep their defaults. Designated initialisers must follow the
        // order in which the struct declares them.
        config.http.requests = {
            .body = 1024, .lobbyName = 8, .dataEntries = 2, .dataKey = 4, .dataValue = 16};
        start();
    }
};

TEST_P(ConfiguredLimitsTest, RequestsAreCheckedAgainstTheConfiguredLimits) {
    const Player p = signIn();
    // Puts `data` between the braces as it is, so the caller writes the entries and the commas
    // between them.
    const auto lobby = [](const std::string& name, const std::string& data) {
        return R"({"name":")" + name + R"(","maxPlayers":2,"data":{)" + data + "}}";
    };
    const std::string entry = R"({"value":"x","visibility":"public"})";
    // The first case sits on two limits, a name of 8 bytes and 2 entries, and passes. The others
    // go just over one: 9 bytes, 3 entries, a key of 5, a value of 17, a body of 1025. A filter's
    // value is held to the same 16 bytes as a stored one.
    const BodyCase cases[] = {
        {"/v1/lobbies", lobby("12345678", R"("j":)" + entry + R"(,"v":)" + entry), 200, ""},
        {"/v1/lobbies", lobby("123456789", ""), 400, "'name'"},
        {"/v1/lobbies", lobby("M", R"("a":)" + entry + R"(,"b":)" + entry + R"(,"c":)" + entry),
         400, "at most 2 entries"},
        {"/v1/lobbies", lobby("M", R"("abcde":)" + entry), 400, "1 to 4 bytes"},
        {"/v1/lobbies",
         lobby("M", R"("j":{"value":")" + std::string(17, 'x') + R"(","visibility":"member"})"),
         400, "'value'"},
        {"/v1/lobbies/query",
         R"({"filters":[{"field":"index1","op":"eq","value":")" + std::string(17, 'x') + R"("}]})",
         400, "'value'"},
        {"/v1/lobbies", std::string(1025, ' '), 413, "larger than 1 KiB"},
    };
    for (const BodyCase& c : cases) {
        const Reply r = call("POST", c.path, p.token, c.body);
        EXPECT_EQ(r.status, c.status) << c.body.substr(0, 80) << " " << r.error();
        EXPECT_NE(r.error().find(c.errorContains), std::string::npos) << r.error();
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, LimitsTest, AllStores, storeName);
INSTANTIATE_TEST_SUITE_P(Stores, ConfiguredLimitsTest, AllStores, storeName);

}  // namespace
}  // namespace services::testing

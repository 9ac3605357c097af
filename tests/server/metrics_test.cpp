// The metrics page: off unless asked for, never on the public port, in the Prometheus text
// format, and counting what an operator watches: requests, rate-limit refusals, the relay.
#include <sstream>
#include <thread>

#include "server/core/crypto.hpp"
#include "tests/server/relay_peer.hpp"
#include "tests/server/service_fixture.hpp"

namespace services::testing {
namespace {

using wire::FrameType;

// Narrower than the Prometheus text format, which also allows digits and capital letters: a metric
// or label named with one fails here until this set grows.
bool isName(const std::string& name) {
    return !name.empty() &&
           name.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == std::string::npos;
}

// Whether `text` is empty or {label="value",...} (values without quotes or backslashes here).
bool hasLabels(const std::string& text) {
    // A sample without labels leaves nothing after its family name, which the format allows.
    if (text.empty()) return true;
    // A lone "{" fails on its last character, so two characters at least are left below and size()
    // - 2 cannot wrap.
    if (text.front() != '{' || text.back() != '}') return false;
    // Splits at every comma, so a label value holding one would be cut in two and refused. "{}"
    // gives no pairs and passes.
    std::istringstream pairs(text.substr(1, text.size() - 2));
    for (std::string pair; std::getline(pairs, pair, ',');) {
        const std::size_t eq = pair.find('=');
        // The shortest pair is a="", with eq 1 and size 4. Without the size check the one quote in
        // a=" would pass as both the opening and the closing one. For limit="player", eq is 5 and
        // size 14, so the value is the 14 - 5 - 3 = 6 characters from index 7.
        if (eq == std::string::npos || !isName(pair.substr(0, eq)) || pair.size() < eq + 3 ||
            pair[eq + 1] != '"' || pair.back() != '"' ||
            pair.substr(eq + 2, pair.size() - eq - 3).find_first_of("\\\"") != std::string::npos)
            return false;
    }
    return true;
}

class MetricsTest : public ServiceFixture {
  protected:
    void SetUp() override {
        // Each test calls start() itself, after its own changes to config.
        startLater = true;
        ServiceFixture::SetUp();
        // Port 0 lets the system pick a free port, which scrape() then learns from metricsPort().
        config.metrics = {"127.0.0.1", 0};
        // Low enough for a handful of calls to reach the limit.
        config.http.perPlayerPerMinute = 5;
    }
    // The page, checked line by line for the format; its samples by name and labels.
    std::map<std::string, std::uint64_t> scrape() {
        httplib::Client scraper("127.0.0.1", service->metricsPort());
        const auto r = scraper.Get("/metrics");
        EXPECT_TRUE(r && r->status == 200);
        // ASSERT_TRUE needs a function returning void, so a failed request is noted above and
        // leaves here with no samples.
        if (!r) return {};
        EXPECT_EQ(r->get_header_value("Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
        std::map<std::string, std::uint64_t> samples;
        // HELP sets `described`, TYPE must repeat it in `typed`, and samples are held against
        // `typed`: a family has to come as HELP, TYPE, then its samples.
        std::string described, typed;  // the family whose samples may follow
        std::istringstream lines(r->body);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string hash, keyword, name, rest;
            if (line.starts_with("# HELP ")) {
                // `rest` takes only the first word of the help text, enough to show that there is
                // one.
                words >> hash >> keyword >> described >> rest;
                EXPECT_TRUE(isName(described) && !rest.empty()) << line;
            } else if (line.starts_with("# TYPE ")) {
                words >> hash >> keyword >> typed >> rest;
                EXPECT_EQ(typed, described) << "TYPE without its HELP: " << line;
                EXPECT_TRUE(rest == "counter" || rest == "gauge") << line;
            } else {
                // The last space parts key from value, as a label value may hold spaces itself.
                // With no space at all, npos + 1 is 0 and both parts become the whole line, which
                // the check below reports.
                const std::size_t space = line.rfind(' ');
                const std::string key = line.substr(0, space), value = line.substr(space + 1);
                const std::string family = key.substr(0, key.find('{'));
                EXPECT_EQ(family, typed) << "sample outside its family: " << line;
                EXPECT_TRUE(space != std::string::npos && !value.empty() &&
                            value.find_first_not_of("0123456789") == std::string::npos &&
                            hasLabels(key.substr(family.size())))
                    << "not in the text format: " << line;
                // Throws when the value does not start with a number; the line has been reported
                // by then.
                samples[key] = std::stoull(value);
            }
        }
        return samples;
    }
};

TEST_P(MetricsTest, OffUnlessAskedForAndNeverOnThePublicPort) {
    // Takes back the address that SetUp() gave, leaving metrics as they are by default.
    config.metrics = {};
    start();
    EXPECT_EQ(service->metricsPort(), 0);
    EXPECT_EQ(call("GET", "/metrics").status, 404);
}

// The counts at the end are exact, so one more call, sign-in or frame anywhere in this test
// changes what they must say.
TEST_P(MetricsTest, ThePageCountsRequestsRefusalsAndTheRelaysWork) {
    start();
    // This becomes the one request counted under route="unknown".
    EXPECT_EQ(call("GET", "/metrics").status, 404);
    const Player host = signIn();
    // Refused for its token; the page must show it under the route's pattern, not under this id.
    EXPECT_EQ(call("GET", "/v1/lobbies/" + std::string(32, 'a'), "forged").status, 401);
    // The host's first call of the five he may make; fetching the join code is his second. The
    // join below is made by another player and leaves his count alone.
    const json a = call("POST", "/v1/allocations", host, {{"maxConnections", 1}}).body;
    const std::string code =
        call("GET", "/v1/allocations/" + a["allocationId"].get<std::string>() + "/joincode", host)
            .body["joinCode"];
    const json b = call("POST", "/v1/allocations/join", signIn(), {{"joinCode", code}}).body;
    // The host's third to fifth calls in the minute; the sixth passes his limit.
    for (int i = 0; i < 3; ++i)
        call("GET", "/v1/allocations/" + a["allocationId"].get<std::string>() + "/joincode", host);
    EXPECT_EQ(call("POST", "/v1/allocations", host, {{"maxConnections", 1}}).status, 429);

    // The API gives these bytes as hex, while the relay's handshake works on the raw ones.
    const auto place = [](const json& j) {
        return Place{fromHex(j["connectionData"].get<std::string>()),
                     fromHex(j["key"].get<std::string>()), j["relayPort"]};
    };
    RelayPeer hostPeer(place(a)), clientPeer(place(b));
    ASSERT_TRUE(hostPeer.accepted());
    ASSERT_TRUE(clientPeer.accepted());
    // Takes the news of the client off the line, so that the host's next frame is the client's
    // data.
    EXPECT_EQ(hostPeer.take().type, FrameType::PeerConnected);
    hostPeer.sendData(1, "e2e4");
    hostPeer.sendData(1, "d2d4");
    clientPeer.sendData(0, "e7e5");
    // Waiting for all three frames means that the relay has passed them on before the page is
    // read.
    EXPECT_EQ(clientPeer.take().bytes, "e2e4");
    EXPECT_EQ(clientPeer.take().bytes, "d2d4");
    EXPECT_EQ(hostPeer.take().bytes, "e7e5");
    EXPECT_EQ(call("POST", "/v1/lobbies", signIn(), {{"name", "open"}, {"maxPlayers", 2}}).status,
              200);

    // One connection held open: the gauge sees it once the front has taken it.
    net::io_context io;
    net::ip::tcp::socket held(io);
    held.connect(
        {net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(service->httpPort())});
    auto samples = scrape();
    // connect() can return before the server has accepted, hence up to 50 more tries, 20 ms apart.
    // A name not on the page reads as 0 and keeps the loop going.
    for (int i = 0; i < 50 && samples["varnel_services_http_connections"] != 1; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        samples = scrape();
    }
    EXPECT_EQ(samples["varnel_services_http_connections"], 1u);
    const std::string requests = "varnel_services_http_requests_total";
    // The host, the joining player and the maker of the lobby each signed in once.
    EXPECT_EQ(samples[requests + R"({method="POST",route="/v1/auth/anonymous",status="200"})"], 3u);
    EXPECT_EQ(samples[requests + R"({method="GET",route="/v1/lobbies/:id",status="401"})"], 1u);
    EXPECT_EQ(samples[requests + R"({method="GET",route="unknown",status="404"})"], 1u);
    // A refused call still counts as a request, under its route with status 429, and once more as
    // a refusal by the player limit.
    EXPECT_EQ(samples[requests + R"({method="POST",route="/v1/allocations",status="429"})"], 1u);
    EXPECT_EQ(samples[R"(varnel_services_rate_limit_refusals_total{limit="player"})"], 1u);
    EXPECT_EQ(samples[R"(varnel_services_rate_limit_refusals_total{limit="address"})"], 0u);
    EXPECT_EQ(samples["varnel_services_store_failures_total"], 0u);
    EXPECT_EQ(samples["varnel_services_lobbies"], 1u);
    EXPECT_EQ(samples["varnel_services_relay_connections"], 2u);
    EXPECT_EQ(samples["varnel_services_relay_peers"], 2u);
    EXPECT_EQ(samples["varnel_services_relay_rooms"], 1u);
    EXPECT_EQ(samples["varnel_services_relay_frames_total"], 3u);
    // Three payloads of four characters make 12: neither frame headers nor the handshake count.
    EXPECT_EQ(samples["varnel_services_relay_bytes_total"], 12u);
}

INSTANTIATE_TEST_SUITE_P(Stores, MetricsTest, AllStores, storeName);

}  // namespace
}  // namespace services::testing

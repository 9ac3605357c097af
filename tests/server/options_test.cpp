// The settings of varnel-services: flags, the environment variables named after them, and the
// checks on their values.
#include "server/options.hpp"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace services::testing {
namespace {

// Runs parseOptions() as a command line would, with a program name as argv[0]. The variables come
// from `env` alone, so those set on the machine cannot sway a test. Unlike main()'s argv, the
// array has no null pointer at its end; its length is all that bounds it.
Options parse(std::vector<const char*> args, const std::map<std::string, std::string>& env = {}) {
    args.insert(args.begin(), "varnel-services");
    return parseOptions(static_cast<int>(args.size()), args.data(),
                        [&env](const std::string& name) -> std::optional<std::string> {
                            const auto it = env.find(name);
                            // Unset is nullopt, which is not the same as set to an empty string.
                            if (it == env.end()) return std::nullopt;
                            return it->second;
                        });
}

TEST(ServiceOptions, RequestLimitsComeFromFlagsOrTheEnvironmentAndKeepTheirDefaults) {
    const RequestLimits defaults = parse({}).config.http.requests;
    EXPECT_EQ(defaults.body, 16u * 1024);
    EXPECT_EQ(defaults.lobbyName, 64u);
    EXPECT_EQ(defaults.dataEntries, 8u);
    EXPECT_EQ(defaults.dataKey, 32u);
    EXPECT_EQ(defaults.dataValue, 256u);

    // The five values differ from each other and from their defaults, so a flag that is ignored or
    // stored in another's field shows up.
    const RequestLimits set =
        parse({"--max-body-bytes", "4096", "--max-lobby-name", "32", "--max-data-entries", "4",
               "--max-data-key", "8", "--max-data-value", "128"})
            .config.http.requests;
    EXPECT_EQ(set.body, 4096u);
    EXPECT_EQ(set.lobbyName, 32u);
    EXPECT_EQ(set.dataEntries, 4u);
    EXPECT_EQ(set.dataKey, 8u);
    EXPECT_EQ(set.dataValue, 128u);

    // The environment sets any option; the command line wins over it.
    const Options fromEnvironment =
        parse({"--max-lobby-name", "20"}, {{"VARNEL_SERVICES_MAX_LOBBY_NAME", "10"},
                                           {"VARNEL_SERVICES_MAX_DATA_ENTRIES", "3"},
                                           {"VARNEL_SERVICES_LOBBY_TIMEOUT", "45"}});
    // 20 from the flag beats 10 from the environment; the 3 entries below have no flag against
    // them and stand.
    EXPECT_EQ(fromEnvironment.config.http.requests.lobbyName, 20u);
    EXPECT_EQ(fromEnvironment.config.http.requests.dataEntries, 3u);
    // A setting outside the request limits, to show that the environment reaches those too.
    EXPECT_EQ(fromEnvironment.config.lobbies.timeout, std::chrono::seconds(45));
}

TEST(ServiceOptions, ValuesOutsideTheirRangeAreRefusedNamingTheirSource) {
    // Several rows sit just past a bound: 1023 where 1024 is the least, 4 where 5 is, 1 where 2
    // is. `message` is only a part of the expected text, and names the flag or the variable,
    // whichever the bad value came from.
    const struct {
        std::vector<const char*> args;
        std::map<std::string, std::string> env;
        const char* message;
    } cases[] = {
        {{"--max-body-bytes", "1023"}, {}, "--max-body-bytes needs a whole number from 1024"},
        {{"--max-lobby-name", "4"}, {}, "--max-lobby-name needs a whole number from 5 to 1024"},
        {{"--max-data-entries", "1"}, {}, "--max-data-entries needs a whole number from 2"},
        {{"--max-data-key", "0"}, {}, "--max-data-key needs"},
        {{"--max-data-value", "15"}, {}, "--max-data-value needs"},
        {{"--max-data-value", "1e3"}, {}, "--max-data-value needs"},
        {{"--max-data-key"}, {}, "--max-data-key needs a value"},
        {{}, {{"VARNEL_SERVICES_MAX_DATA_KEY", "-1"}}, "VARNEL_SERVICES_MAX_DATA_KEY needs"},
        {{}, {{"VARNEL_SERVICES_LISTEN", "nowhere"}}, "VARNEL_SERVICES_LISTEN needs HOST:PORT"},
        {{"--tls-cert", "cert.pem"}, {}, "--tls-cert and --tls-key go together"},
    };
    for (const auto& c : cases) {
        try {
            parse(c.args, c.env);
            // Reached only when parse() accepted the bad value. An exception of another type is
            // not caught below and fails the test as well.
            ADD_FAILURE() << c.message;
        } catch (const std::invalid_argument& e) {
            // Looks for the fragment anywhere in the text, so wording around it may change freely.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ServiceOptions, AnIpv6AddressIsGivenInBrackets) {
    // The brackets part the address's own colons from the one before the port: "[::1]:8470" gives
    // host "::1", without brackets, and port 8470.
    const Options o = parse({"--listen", "[::1]:8470", "--relay-listen", "[::]:0"});
    EXPECT_EQ(o.config.listen.host, "::1");
    EXPECT_EQ(o.config.listen.port, 8470);
    EXPECT_EQ(o.config.relayListen.host, "::");
}

TEST(ServiceOptions, HelpListsTheRequestLimits) {
    // The last entry is just the prefix of the variables, enough to show that the help mentions
    // them.
    for (const char* flag : {"--max-body-bytes", "--max-lobby-name", "--max-data-entries",
                             "--max-data-key", "--max-data-value", "VARNEL_SERVICES_"})
        EXPECT_NE(helpText().find(flag), std::string::npos) << flag;
}

}  // namespace
}  // namespace services::testing

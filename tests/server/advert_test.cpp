// House adverts through the HTTP API: no token, test devices, pictures, request checks.
#include "tests/server/service_fixture.hpp"

namespace services::testing {
namespace {

class AdvertTest : public ServiceFixture {};

// Both are 32 hex digits, a form that the service accepts; "xyz" and "nothex" further down are
// refused.
const std::string Device(32, 'a'), TestDevice(32, 'b');

TEST_P(AdvertTest, AnyDeviceGetsACreativeAndATestDeviceGetsItMarked) {
    // %2F is an encoded slash, so the unit is 1234/5678.
    const std::string path = "/v1/adverts?unit=1234%2F5678&device=" + Device;
    // The list names two other devices. This one must stay unmarked although a list was sent.
    const Reply plain =
        call("GET", path + "&testDevices=" + TestDevice + "," + std::string(32, 'c'));
    ASSERT_EQ(plain.status, 200) << plain.body.dump();
    EXPECT_FALSE(plain.body["test"]);
    EXPECT_FALSE(plain.body["title"].get<std::string>().empty());
    const Reply test = call(
        "GET", "/v1/adverts?unit=1234%2F5678&device=" + TestDevice + "&testDevices=" + TestDevice);
    EXPECT_TRUE(test.body["test"]);
    // rfind() from position 0 can match at the very start only, so this tests for a prefix.
    EXPECT_EQ(test.body["title"].get<std::string>().rfind("Test advert: ", 0), 0u);

    // Each built-in creative has its picture for either shape of screen, as PNG.
    for (const char* key : {"image", "portraitImage"}) {
        // The path comes from the reply, so the test follows the same link that a device would.
        auto picture = http->Get(plain.body[key].get<std::string>());
        ASSERT_TRUE(picture) << key;
        EXPECT_EQ(picture->status, 200) << key;
        EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png") << key;
        // The hex escape ends before the P, which is no hex digit: the text is the byte 0x89
        // followed by PNG, as every PNG file starts.
        EXPECT_EQ(picture->body.rfind("\x89PNG", 0), 0u) << key;
    }
}

// The texts come in the language asked for where the service has it, else in English.
TEST_P(AdvertTest, TheTitleAndLineAreInTheDevicesLanguageOrElseInEnglish) {
    // "JA" finds the Japanese texts, so capitals do not matter, while the unknown "zz" and the
    // empty language both give English.
    const struct {
        std::string lang, title, line;
    } cases[] = {
        {"de", "Spiele online mit Freunden",
         "Offene oder private Partien mit einem Code aus sechs Buchstaben, dazu Emoji."},
        {"JA", "友だちとオンライン対局",
         "6文字のコードで公開・非公開の対局、絵文字でリアクションも。"},
        {"zz", "Play a friend online",
         "Open or private matches with a six-letter code, and emoji to react."},
        {"", "Play a friend online",
         "Open or private matches with a six-letter code, and emoji to react."},
    };
    for (const auto& c : cases) {
        // The creatives come in turn: ask until the online one comes.
        json online;
        // Stops at the first online creative and asks at most four times; if none came, online is
        // still null and the check after the loop says for which language.
        for (int i = 0; i < 4 && online.is_null(); ++i) {
            const Reply r =
                call("GET", "/v1/adverts?unit=1%2F2&device=" + Device + "&lang=" + c.lang);
            ASSERT_EQ(r.status, 200) << r.body.dump();
            if (r.body["creativeId"] == "online") online = r.body;
        }
        ASSERT_FALSE(online.is_null()) << c.lang;
        EXPECT_EQ(online["title"], c.title) << c.lang;
        EXPECT_EQ(online["line"], c.line) << c.lang;
    }
}

TEST_P(AdvertTest, ParametersAreChecked) {
    // In order: no unit, a unit with a space, a device that is not hex, a list whose second device
    // is bad though the first is good, and a language with a space.
    const std::string cases[] = {
        "/v1/adverts?device=" + Device,
        "/v1/adverts?unit=a%20b&device=" + Device,
        "/v1/adverts?unit=1/2&device=xyz",
        "/v1/adverts?unit=1/2&device=" + Device + "&testDevices=" + Device + ",nothex",
        "/v1/adverts?unit=1/2&device=" + Device + "&lang=d%20e",
    };
    for (const std::string& path : cases) EXPECT_EQ(call("GET", path).status, 400) << path;
    // An unknown creative is a 404, not a 400, for either shape of picture.
    EXPECT_EQ(call("GET", "/v1/adverts/images/nothing").status, 404);
    EXPECT_EQ(call("GET", "/v1/adverts/images/nothing/portrait").status, 404);
}

// Runs on the in-memory store alone and so needs no Redis.
INSTANTIATE_TEST_SUITE_P(Stores, AdvertTest, ::testing::Values(StoreKind::Memory), storeName);

}  // namespace
}  // namespace services::testing

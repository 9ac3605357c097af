// House adverts through the HTTP API: no token, test devices, pictures, request checks.
#include "tests/server/service_fixture.hpp"

namespace services::testing {
namespace {

// Asks for house adverts with nothing but a device identifier in the query, then follows the
// returned image path and checks the picture's bytes. One test covers good requests and the
// test-device mark, the other covers refusals. Both run over the memory store alone.
class AdvertTest : public ServiceFixture {};

const std::string Device(32, 'a'), TestDevice(32, 'b');

TEST_P(AdvertTest, AnyDeviceGetsACreativeAndATestDeviceGetsItMarked) {
    const std::string path = "/v1/adverts?unit=1234%2F5678&device=" + Device;
    // The list names two other devices, so a non-empty testDevices must not mark this caller; only
    // a match with device does.
    const Reply plain =
        call("GET", path + "&testDevices=" + TestDevice + "," + std::string(32, 'c'));
    ASSERT_EQ(plain.status, 200) << plain.body.dump();
    EXPECT_FALSE(plain.body["test"]);
    EXPECT_FALSE(plain.body["title"].get<std::string>().empty());
    const Reply test = call(
        "GET", "/v1/adverts?unit=1234%2F5678&device=" + TestDevice + "&testDevices=" + TestDevice);
    EXPECT_TRUE(test.body["test"]);
    EXPECT_EQ(test.body["title"].get<std::string>().rfind("Test advert: ", 0), 0u);

    auto picture = http->Get(plain.body["image"].get<std::string>());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->body.rfind("P6\n320 180\n255\n", 0), 0u);
    // The header takes 3 + 8 + 4 = 15 bytes, then come three bytes per pixel: 15 + 172800 = 172815
    // in all.
    EXPECT_EQ(picture->body.size(), 15 + 320u * 180 * 3);
}

TEST_P(AdvertTest, ParametersAreChecked) {
    // In turn: no unit, a space in the unit, a malformed device, and a list whose second entry
    // alone is bad.
    const std::string cases[] = {
        "/v1/adverts?device=" + Device,
        "/v1/adverts?unit=a%20b&device=" + Device,
        "/v1/adverts?unit=1/2&device=xyz",
        "/v1/adverts?unit=1/2&device=" + Device + "&testDevices=" + Device + ",nothex",
    };
    for (const std::string& path : cases) EXPECT_EQ(call("GET", path).status, 400) << path;
    EXPECT_EQ(call("GET", "/v1/adverts/images/nothing").status, 404);
}

INSTANTIATE_TEST_SUITE_P(Stores, AdvertTest, ::testing::Values(StoreKind::Memory), storeName);

}  // namespace
}  // namespace services::testing

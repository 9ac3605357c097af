// Relay allocations through the HTTP API.
#include "common/codes.hpp"
#include "tests/server/service_fixture.hpp"

namespace services::testing {
namespace {

class AllocationTest : public ServiceFixture {};

TEST_P(AllocationTest, AJoinCodeLeadsAClientToItsOwnPlaceInTheHostsRoom) {
    const Player host = signIn(), client = signIn();
    const Reply created = call("POST", "/v1/allocations", host, {{"maxConnections", 2}});
    ASSERT_EQ(created.status, 200);
    const std::string id = created.body["allocationId"];
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(created.body["key"].get<std::string>().size(), 64u);
    // Connection data is 64 characters long. For the host both halves are its own allocation id;
    // the client's also starts with the host's id, as checked below, which is how the two share a
    // room.
    EXPECT_EQ(created.body["connectionData"], id + id);
    EXPECT_EQ(created.body["relayPort"], service->relayPort());

    // A player who does not own the allocation gets the same status as for one that does not
    // exist, not a 403.
    EXPECT_EQ(call("GET", "/v1/allocations/" + id + "/joincode", client).status, 404);
    const Reply code = call("GET", "/v1/allocations/" + id + "/joincode", host);
    ASSERT_EQ(code.status, 200);
    EXPECT_TRUE(varnel::common::isCodeShaped(code.body["joinCode"].get<std::string>()));

    const Reply joined =
        call("POST", "/v1/allocations/join", client, {{"joinCode", code.body["joinCode"]}});
    ASSERT_EQ(joined.status, 200);
    EXPECT_EQ(joined.body["hostConnectionData"], created.body["connectionData"]);
    EXPECT_EQ(joined.body["connectionData"].get<std::string>().substr(0, 32), id);
    // The client has an allocation and a key of its own, so neither side ever receives the other's
    // key here.
    EXPECT_NE(joined.body["allocationId"], id);
    EXPECT_NE(joined.body["key"], created.body["key"]);

    // The text is compared with the service's own constant, so the wording can change in one
    // place.
    const Reply wrong = call("POST", "/v1/allocations/join", client, {{"joinCode", "ZZZZZZ"}});
    EXPECT_EQ(wrong.status, 404);
    EXPECT_EQ(wrong.error(), JoinCodeNotFoundText);
}

INSTANTIATE_TEST_SUITE_P(Stores, AllocationTest, AllStores, storeName);

}  // namespace
}  // namespace services::testing

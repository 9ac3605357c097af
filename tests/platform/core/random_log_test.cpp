/*
 * Checks the random generator, the bounded log and the version string, with fresh objects in each
 * test and nothing shared between them.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/core/version.hpp"

namespace platform {
namespace {

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        // Different seeds may agree on a single draw, so one difference within the 100 draws is
        // enough.
        differs |= x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs);
    a.seed(7);
    b.seed(7);
    EXPECT_EQ(a.value(), b.value());
}

TEST(Random, RangesStayInBoundsAndCoverThem) {
    Random r(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int x = r.range(-3, 4);
        ASSERT_GE(x, -3);
        ASSERT_LT(x, 4);
        seen.insert(x);
        const float f = r.range(0.25f, 0.5f);
        ASSERT_GE(f, 0.25f);
        ASSERT_LE(f, 0.5f);
    }
    // The integer range leaves out its upper end: -3 to 3 are 7 values, and 2000 draws should meet
    // them all.
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(r.range(5, 5), 5);  // empty range
    EXPECT_EQ(r.range(5, 2), 5);
}

TEST(Log, KeepsPlainLinesUpToItsCapacity) {
    // With room for 3 lines, the fourth write pushes out the oldest, "one".
    Log log(nullptr, 3);
    for (const char* line : {"one", "two", "couldn't find: e9", "four"}) log.write(line);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"two", "couldn't find: e9", "four"}));
    EXPECT_TRUE(log.contains("couldn't find"));
    EXPECT_FALSE(log.contains("one"));
    log.clear();
    EXPECT_TRUE(log.lines().empty());
}

TEST(Version, IsTheBuildsVersion) {
    EXPECT_EQ(applicationVersion(), VARNEL_TEST_VERSION);
}

}  // namespace
}  // namespace platform

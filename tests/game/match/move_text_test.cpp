/*
 * Checks the text form of a move in both directions: the builders turn a sender and a number into
 * a tag and a value joined by a comma, and the parser gives both back, or no result when the text
 * breaks the format.
 */
#include <gtest/gtest.h>

#include "game/match/MoveText.h"

namespace varnel::game {
namespace {

TEST(MoveText, BuildsTheSendersTagAndValue) {
    EXPECT_EQ(BuildMoveText(true, 12), "0,12");
    EXPECT_EQ(BuildMoveText(false, 0), "1,0");
    // Option n travels as -n - 1, so option 0 becomes -1 and cannot be confused with move index 0.
    EXPECT_EQ(BuildPromotionText(true, 0), "0,-1");
    EXPECT_EQ(BuildPromotionText(false, 1), "1,-2");
}

TEST(MoveText, RoundTrips) {
    for (bool host : {true, false}) {
        for (int value : {0, 7, 35, -1, -2}) {
            const auto parsed = ParseMoveText(BuildMoveText(host, value));
            ASSERT_TRUE(parsed.has_value());
            EXPECT_EQ(parsed->tag, host ? 0 : 1);
            EXPECT_EQ(parsed->value, value);
        }
    }
    const auto queen = ParseMoveText("1,-2");
    ASSERT_TRUE(queen.has_value());
    EXPECT_TRUE(queen->IsPromotionChoice());
    EXPECT_EQ(queen->Option(), 1);
    EXPECT_FALSE(ParseMoveText("0,3")->IsPromotionChoice());
}

TEST(MoveText, RejectsAnythingButTwoDecimalIntegers) {
    const char* bad[] = {"",      ",",     "0",      "0,",   ",5",   "a,1",
                         "0,b",   "0,1.5", "0, 1",   " 0,1", "0,1 ", "0,+1",
                         "+0,1",  "0,1,2", "0,0x1f", "2,1",  "-1,1", "0,99999999999",
                         "0,--1", "0;1",   "00,1x"};
    for (const char* text : bad)
        EXPECT_FALSE(ParseMoveText(text).has_value()) << '"' << text << '"';
    // The explicit length of 4 keeps the NUL in the view; as a plain C string this would be the
    // valid text 0,1.
    EXPECT_FALSE(ParseMoveText(std::string_view("0,1\0", 4)).has_value());
}

}  // namespace
}  // namespace varnel::game

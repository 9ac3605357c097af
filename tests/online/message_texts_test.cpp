// The received texts: emoji numbers and player names.
#include "online/message_texts.hpp"

#include <gtest/gtest.h>

#include <climits>

namespace varnel::online {
namespace {

// The whole text has to be a number: a blank on either side, a plus sign or a trailing ".0" yields
// nullopt, while leading zeros pass, so "007" is 7. INT_MAX and INT_MIN are the last values
// accepted, and 2147483648, one past the top, is refused instead of wrapping round.
TEST(MessageTexts, AnEmojiNumberIsDecimalDigitsWithAnOptionalMinusThatFitIn32Bits) {
    const struct {
        const char* text;
        std::optional<int> number;
    } cases[] = {
        {"0", 0},
        {"3", 3},
        {"-1", -1},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+3", std::nullopt},
        {" 3", std::nullopt},
        {"3 ", std::nullopt},
        {"0x3", std::nullopt},
        {"3.0", std::nullopt},
        {"--3", std::nullopt},
        {"\xd9\xa3", std::nullopt},  // an Arabic-Indic three
    };
    for (const auto& c : cases) EXPECT_EQ(ParseEmojiNumber(c.text), c.number) << c.text;
}

// Unwanted bytes are dropped with nothing put in their place, so "Ann\nBob\t\x7f" closes up to
// "AnnBob", while spaces and letters of other scripts stay as they are.
TEST(MessageTexts, ANameLosesControlAndDirectionCharactersAndBrokenBytes) {
    const struct {
        // Some literals are split in two because a hex escape takes in each hex digit that follows
        // it: "\xae" written together with "evil" would swallow the "e".
        std::string name;
        std::string shown;
    } cases[] = {
        {"Lena", "Lena"},
        {"Zoë 李", "Zoë 李"},
        {"مريم", "مريم"},
        {"Ann\nBob\t\x7f", "AnnBob"},
        {"\xe2\x80\xae"
         "evil"
         "\xe2\x80\xac",
         "evil"},  // RLO ... PDF
        {"a\xe2\x81\xa6"
         "b\xe2\x81\xa9",
         "ab"},                            // LRI ... PDI
        {"x\xe2\x80\x8fy\xd8\x9c", "xy"},  // RLM, ALM
        {"\xc2\x85next", "next"},          // C1 control
        {"bad\xff\xc3", "bad"},            // invalid and cut bytes
        {"\xc0\xaf"
         "a",
         "a"},  // an overlong form
        {"\xed\xa0\x80"
         "b",
         "b"},  // a surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(CleanName(c.name), c.shown) << c.name;
}

}  // namespace
}  // namespace varnel::online

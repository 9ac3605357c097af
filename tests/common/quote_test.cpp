#include "common/quote.hpp"

#include <gtest/gtest.h>

namespace varnel::common {
namespace {

TEST(Quote, EscapesWhatATerminalWouldActOnOrHide) {
    using namespace std::string_literals;
    // The s suffix keeps the bytes after the NUL. The literal before "cba" is split because a hex
    // escape would take those letters as further digits.
    const std::pair<std::string, std::string> cases[] = {
        {"e2e4", "\"e2e4\""},
        {"", "\"\""},
        {"say \"hi\" \\ there", "\"say \\\"hi\\\" \\\\ there\""},
        {"\x1b[2J\x1b]0;title\x07", "\"\\x1b[2J\\x1b]0;title\\x07\""},  // escape sequences
        {"cut\0here"s, "\"cut\\0here\""},                               // NUL
        {"line\nnext\r\ttab\x7f", "\"line\\nnext\\r\\ttab\\x7f\""},
        {"\xEF\xBB\xBFwait", "\"\\u{feff}wait\""},  // byte-order mark
        {"abc\xE2\x80\xAE"
         "cba",
         "\"abc\\u{202e}cba\""},                                      // right-to-left override
        {"\xC2\x85", "\"\\u{85}\""},                                  // a C1 control
        {"Ünïcödé ♞ 名前 😀", "\"Ünïcödé ♞ 名前 😀\""},                 // printable text stays
        {"bad \xFF\xC3 end", "\"bad \\xff\\xc3 end\""},               // stray and cut-off bytes
        {"\xC0\xAF \xED\xA0\x80", "\"\\xc0\\xaf \\xed\\xa0\\x80\""},  // overlong, surrogate
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(quotedInput(input), expected) << expected;
}

// The limit counts characters but the remainder counts bytes: 10485760 - 256 = 10485504, and 257
// knights leave one of three bytes.
TEST(Quote, CutsLongTextsAtWholeCharactersAndSaysHowMuchWent) {
    EXPECT_EQ(quotedInput(std::string(256, 'x')), "\"" + std::string(256, 'x') + "\"");
    const std::string huge(10 * 1024 * 1024, 'x');
    EXPECT_EQ(quotedInput(huge), "\"" + std::string(256, 'x') + "\"... (10485504 more bytes)");
    std::string knights;
    for (int i = 0; i < 257; ++i) knights += "♞";  // three bytes each
    std::string shown;
    for (int i = 0; i < 256; ++i) shown += "♞";
    EXPECT_EQ(quotedInput(knights), "\"" + shown + "\"... (3 more bytes)");
}

// Only the first character is measured, so "é!" gives 2. A malformed start gives 1, which lets a
// loop stepping by this length move on.
TEST(Quote, CharacterLengthFollowsUtf8) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"", 0},      {"a", 1},        {"é!", 2},           {"♞", 3},
        {"😀", 4},     {"\xFF", 1},     {"\xC3", 1},         {"\xE2\x99", 1},
        {"\xC3(", 1}, {"\xC0\xAF", 1}, {"\xED\xA0\x80", 1}, {"\xF4\x90\x80\x80", 1},
    };
    for (const auto& [text, length] : cases) EXPECT_EQ(utf8CharacterLength(text), length) << text;
}

}  // namespace
}  // namespace varnel::common

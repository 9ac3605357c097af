// Cutting and counting text by the characters a reader sees: Unicode's own break tests, and
// the cases a name field meets.
#include "platform/core/characters.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace platform {
namespace {

std::string utf8(char32_t c) {
    std::string out;
    appendCodePoint(out, c);
    return out;
}

// The byte offsets at which the characters of `text` end, as the cutting finds them.
std::vector<std::size_t> ends(const std::string& text) {
    std::vector<std::size_t> out;
    for (std::size_t n = 1; n <= countCharacters(text); ++n)
        out.push_back(prefixOfCharacters(text, n));
    return out;
}

// Every line of Unicode's test file: code points in hex, each preceded by "÷" (a character ends
// before it) or "×" (no end there), the line closed by "÷".
TEST(Characters, EndWhereUnicodesBreakTestsSay) {
    std::ifstream in(VARNEL_UNICODE_DATA "/auxiliary/GraphemeBreakTest.txt");
    ASSERT_TRUE(in) << "Unicode's character data is missing: scripts/setup.sh installs it";
    int cases = 0;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string text;
        std::vector<std::size_t> expected;
        for (std::string word; words >> word;) {
            if (word == "\xC3\xB7") {  // ÷
                if (!text.empty()) expected.push_back(text.size());
            } else if (word != "\xC3\x97") {  // ×
                text += utf8(static_cast<char32_t>(std::stoul(word, nullptr, 16)));
            }
        }
        EXPECT_EQ(ends(text), expected) << line;
        ++cases;
    }
    EXPECT_GT(cases, 500);  // the whole file was read
}

TEST(Characters, AreCountedAndCutWhole) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t count;
        std::string firstTwo;
    };
    const Case cases[] = {
        {"plain letters", "Zoë", 3, "Zo"},
        {"e and a combining acute", "e\u0301e\u0301e", 3, "e\u0301e\u0301"},
        {"Arabic letters with their marks", "\u0645\u064F\u062D\u064E\u0645\u0651\u064E\u062F", 4,
         "\u0645\u064F\u062D\u064E"},
        {"lam and alef, one letter", "\u0644\u0627\u0644\u0627\u0645", 3,
         "\u0644\u0627\u0644\u0627"},
        {"lam, a mark, alef", "\u0644\u064E\u0627\u0628\u0628", 3, "\u0644\u064E\u0627\u0628"},
        {"Persian with a non-joiner", "\u0645\u06CC\u200C\u062E\u0648", 4, "\u0645\u06CC\u200C"},
        {"Devanagari vowel signs", "\u0928\u092E\u0938\u094D\u0924\u0947", 4, "\u0928\u092E"},
        {"a family of joined emoji", "\U0001F468\u200D\U0001F469\u200D\U0001F467\u265E", 2,
         "\U0001F468\u200D\U0001F469\u200D\U0001F467\u265E"},
        {"an emoji with its skin tone", "\U0001F44B\U0001F3FDab", 3, "\U0001F44B\U0001F3FDa"},
        {"two flags", "\U0001F1EB\U0001F1F7\U0001F1EF\U0001F1F5x", 3,
         "\U0001F1EB\U0001F1F7\U0001F1EF\U0001F1F5"},
        {"Hangul from jamo", "\u1100\u1161\u11A8\uD55C", 2, "\u1100\u1161\u11A8\uD55C"},
        {"malformed bytes, one each", "\xFF\xC3", 2, "\xFF\xC3"},
        {"a sequence cut short", "a\xE6\x97", 3, "a\xE6"},
        {"empty", "", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(countCharacters(c.text), c.count) << c.what;
        EXPECT_EQ(c.text.substr(0, prefixOfCharacters(c.text, 2)), c.firstTwo) << c.what;
        EXPECT_EQ(prefixOfCharacters(c.text, c.count + 1), c.text.size()) << c.what;
    }
}

}  // namespace
}  // namespace platform

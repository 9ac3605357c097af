// Breaking the interface's own paragraphs into lines, in scripts with and without blanks.
#include "app/style/line_breaks.hpp"

#include <gtest/gtest.h>

namespace varnel::app::style {
namespace {

// Gives breakLines a text and a width and compares the whole list of lines, so a stray blank or an
// extra empty line fails as surely as a wrong break. The second test sets breakLinesEvenly against
// it on the same text. The expected lines fit a width where a Han character counts one and a Latin
// letter or blank one half.
TEST(LineBreaks, FillLinesUpToTheWidthAndBreakWhereTheScriptAllows) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* what;
        std::string text;
        float width;
        Lines lines;
    };
    // In the closing punctuation case three characters would fill the width of 3, but the full
    // stop may not open a line, so the third character moves down with it.
    const Case cases[] = {
        {"fits on one line", "Before you play", 20, {"Before you play"}},
        {"breaks at blanks, the blank goes",
         "one two three four",
         2,
         {"one", "two", "three", "four"}},
        {"fills a line before breaking", "aa bb cc dd", 3, {"aa bb", "cc dd"}},
        {"a long word stands alone", "a unbreakable b", 3, {"a", "unbreakable", "b"}},
        {"Han breaks between characters",
         "\u5F00\u59CB\u4E4B\u524D\u6E38\u620F",
         4,
         {"\u5F00\u59CB\u4E4B\u524D", "\u6E38\u620F"}},
        {"no line starts with closing punctuation",
         "\u4E00\u4E8C\u4E09\u3002\u56DB",
         3,
         {"\u4E00\u4E8C", "\u4E09\u3002\u56DB"}},
        {"Latin beside kana breaks there",
         "Varnel\u306F\u8A2D\u5B9A",
         3.5f,
         {"Varnel", "\u306F\u8A2D\u5B9A"}},
        {"Hangul is wide but breaks at blanks",
         "\uD50C\uB808\uC774\uD558\uAE30 \uC804\uC5D0",
         6,
         {"\uD50C\uB808\uC774\uD558\uAE30", "\uC804\uC5D0"}},
        {"marks ride with their letter",
         "e\u0301e\u0301e\u0301 x",
         2,
         {"e\u0301e\u0301e\u0301", "x"}},
        {"blanks collapse", "  a   b  ", 10, {"a b"}},
        {"empty", "", 10, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(breakLines(c.text, c.width), c.lines) << c.what;
}

TEST(LineBreaks, EvenLinesKeepTheCountAndLeaveNoWordAlone) {
    const char* text = "one two three four five";
    // The first four words take 18 halves, or 9; all five would take 11.5, more than 11.
    EXPECT_EQ(breakLines(text, 11), (std::vector<std::string>{"one two three four", "five"}));
    // Still two lines, but now 6.5 and 4.5 wide instead of 9 and 2.
    EXPECT_EQ(breakLinesEvenly(text, 11), (std::vector<std::string>{"one two three", "four five"}));
    EXPECT_EQ(breakLinesEvenly("short", 9), std::vector<std::string>{"short"});
}

}  // namespace
}  // namespace varnel::app::style

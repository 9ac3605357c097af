// The text layer: UTF-8 handling, runs with bidi order and font fallback, the Arabic shaper.
#include <gtest/gtest.h>
#include <hb.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/sdl/text/arabic_shaper.hpp"
#include "platform/sdl/text/font_set.hpp"
#include "platform/sdl/text/text_rasterizer.hpp"
#include "platform/sdl/text/text_runs.hpp"
#include "platform/sdl/text/unicode.hpp"

namespace platform::sdl {
namespace {

TEST(Utf8, DecodesAndReplacesMalformedSequences) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    const Case cases[] = {
        {"a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", U"a\u00E9\u4E2D\U0001F600"},
        {"\xC3", U"\uFFFD"},          // truncated
        {"\xC0\xAF", U"\uFFFD"},      // overlong slash
        {"\xED\xA0\x80", U"\uFFFD"},  // a surrogate
        {"a\xFF"
         "b",
         U"a\uFFFDb"},  // a byte that starts nothing
        {"\xE4\xB8"
         "x",
         U"\uFFFDx"},  // a sequence cut short by a plain letter
    };
    for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.bytes;
    EXPECT_EQ(encodeUtf8(U"a\u00E9\u4E2D\U0001F600"), "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
}

// Coverage as the Noto fonts have it, reduced to what the cases need: the Thai face has no
// Latin digits and the CJK face no Arabic.
bool fakeCoverage(FontFace face, char32_t c) {
    const bool latin = c < 0x0250 || (c >= 0x2000 && c <= 0x206F);
    const bool digit = c >= U'0' && c <= U'9';
    switch (face) {
        case FontFace::Latin:
            return latin;
        case FontFace::Arabic:
            return (c >= 0x0600 && c <= 0x06FF) || c == U' ' || digit;
        case FontFace::Devanagari:
            return (c >= 0x0900 && c <= 0x097F) || c == U' ';
        case FontFace::Thai:
            return (c >= 0x0E00 && c <= 0x0E7F) || c == U' ';
        case FontFace::Cjk:
            return c >= 0x3000 || latin;
    }
    return false;
}

std::vector<std::pair<std::u32string, FontFace>> runsOf(std::u32string_view text) {
    std::vector<std::pair<std::u32string, FontFace>> out;
    for (const TextRun& run : splitRuns(text, fakeCoverage)) out.emplace_back(run.text, run.face);
    return out;
}

TEST(TextRuns, ThaiDigitsComeFromTheLatinFace) {
    const auto runs = runsOf(U"\u0E21\u0E32 64 \u0E0A");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], std::make_pair(std::u32string(U"\u0E21\u0E32 "), FontFace::Thai));
    EXPECT_EQ(runs[1], std::make_pair(std::u32string(U"64"), FontFace::Latin));
    EXPECT_EQ(runs[2], std::make_pair(std::u32string(U" \u0E0A"), FontFace::Thai));
}

TEST(TextRuns, ArabicInsideJapaneseUsesTheArabicFace) {
    const auto runs = runsOf(U"\u65E5\u672C \u0633\u0644\u0627\u0645");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].second, FontFace::Cjk);
    EXPECT_EQ(runs[1],
              std::make_pair(std::u32string(U"\u0633\u0644\u0627\u0645"), FontFace::Arabic));
}

// The runs joined in display order, right-to-left runs in brackets (each run's own text stays
// in reading order; the font draws it right to left).
std::u32string shown(std::u32string_view text) {
    std::u32string out;
    for (const TextRun& run : splitRuns(text, fakeCoverage)) {
        out += run.rightToLeft ? U"[" + run.text + U"]" : run.text;
    }
    return out;
}

TEST(TextRuns, RightToLeftRunsAreOrderedForDisplay) {
    // An English sentence with an Arabic word: the word stays between its neighbours.
    EXPECT_EQ(shown(U"go \u0633\u0644\u0627\u0645 now"), U"go [\u0633\u0644\u0627\u0645] now");
    // An Arabic sentence with an English word: the paragraph runs right to left, so the word
    // read last is shown first (leftmost), and the English word keeps its own order.
    EXPECT_EQ(shown(U"\u0633\u0644\u0627\u0645 abc \u0645\u0631\u062D\u0628\u0627"),
              U"[\u0645\u0631\u062D\u0628\u0627][ ]abc[\u0633\u0644\u0627\u0645 ]");
    // Numbers inside right-to-left text are a left-to-right run of their own.
    EXPECT_EQ(shown(U"\u0633 12"), U"12[\u0633 ]");
    const auto runs = splitRuns(U"\u0633", fakeCoverage);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].script, static_cast<std::uint32_t>(HB_SCRIPT_ARABIC));
}

TEST(TextRuns, BidiControlsAreNotDrawn) {
    const auto runs = splitRuns(U"\u202Dab\u202C", fakeCoverage);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, U"ab");
}

TEST(FontSet, DebianNotoFacesHaveTheGapsTheFallbackCovers) {
    FontSet fonts;
    for (int f = 0; f <= static_cast<int>(FontFace::Last); ++f) {
        ASSERT_FALSE(fonts.file(static_cast<FontFace>(f)).empty()) << "face " << f << " not found";
    }
    EXPECT_FALSE(fonts.covers(FontFace::Thai, U'6'));
    EXPECT_FALSE(fonts.covers(FontFace::Cjk, U'\u0633'));
    EXPECT_TRUE(fonts.covers(FontFace::Latin, U'6'));
    EXPECT_TRUE(fonts.covers(FontFace::Arabic, U'\uFEB3'));  // presentation forms, for the shaper
}

TEST(FontSet, UsableOnlyWhenSomeFaceOpens) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                         ("varnel-fonts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    EXPECT_FALSE(FontSet({folder}).usable());
    std::ofstream(folder / "NotoSans-Regular.ttf", std::ios::binary) << "not a font";
    EXPECT_FALSE(FontSet({folder}).usable());
    EXPECT_TRUE(FontSet().usable());
    std::filesystem::remove_all(folder);
}

TEST(TextRasterizer, MixedScriptsDrawEveryRun) {
    FontSet fonts;
    TextRasterizer rasterizer(fonts);
    const Picture thaiOnly = rasterizer.render("\u0E21\u0E32", 24);
    const Picture withDigits = rasterizer.render("\u0E21\u0E32 64", 24);
    EXPECT_GT(withDigits.width, thaiOnly.width + 20);  // the digits took room: they were drawn
    EXPECT_TRUE(rasterizer.render("", 24).pixels.empty());
    const Picture twoLines = rasterizer.render("a\nb", 24);
    EXPECT_GT(twoLines.height, rasterizer.render("a", 24).height * 3 / 2);
}

TEST(ArabicShaper, ShapesDropsMarksAndUsesArabicIndicDigits) {
    const std::u32string shaped = decodeUtf8(shapeArabicForDisplay("\u0644\u064E\u0627 12"));
    // Left-to-right override around display order: the digits (kept in their own order) come
    // first on the left, then the lam-alef ligature; the fatha is gone.
    EXPECT_EQ(shaped, U"\u202D\u0661\u0662 \uFEFB\u202C");
    const std::u32string word = decodeUtf8(shapeArabicForDisplay("\u0633\u0644\u0627\u0645"));
    // Seen from the left: a lone meem (alef does not join onward), the lam-alef joined to the
    // seen before it, and the initial seen.
    EXPECT_EQ(word, U"\u202D\uFEE1\uFEFC\uFEB3\u202C");
    EXPECT_EQ(decodeUtf8(shapeArabicForDisplay("Ada")), U"\u202DAda\u202C");
    EXPECT_EQ(shapeArabicForDisplay(""), "");
}

}  // namespace
}  // namespace platform::sdl

// The text layer: UTF-8 handling, runs with bidi order and font fallback, the Arabic shaper.
#include <gtest/gtest.h>
#include <hb.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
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
// Latin digits and the CJK face no Arabic; of the faces found in the folders, the first has
// Hebrew and the second is a colour emoji face (with the joiner and the heart, as such fonts have).
constexpr auto kHebrew = static_cast<FontFace>(static_cast<int>(FontFace::FirstFound));
constexpr auto kEmoji = static_cast<FontFace>(static_cast<int>(FontFace::FirstFound) + 1);

class FakeFonts : public FaceCoverage {
  public:
    bool covers(FontFace face, char32_t c) override {
        if (face == kHebrew) return (c >= 0x0590 && c <= 0x05FF) || c == U' ';
        if (face == kEmoji) return c >= 0x1F000 || c == 0x200D || c == 0x2764 || c == 0xFE0F;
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
            case FontFace::FirstFound:
                break;
        }
        return false;
    }
    std::optional<FontFace> fallback(char32_t c) override {
        for (int f = 0; f <= static_cast<int>(kEmoji); ++f) {
            if (covers(static_cast<FontFace>(f), c)) return static_cast<FontFace>(f);
        }
        return std::nullopt;
    }
    std::optional<FontFace> colourFallback(char32_t c) override {
        return covers(kEmoji, c) ? std::optional(kEmoji) : std::nullopt;
    }
};

std::vector<TextRun> fakeRuns(std::u32string_view text) {
    FakeFonts fonts;
    return splitRuns(text, fonts);
}

std::vector<std::pair<std::u32string, FontFace>> runsOf(std::u32string_view text) {
    std::vector<std::pair<std::u32string, FontFace>> out;
    for (const TextRun& run : fakeRuns(text)) out.emplace_back(run.text, run.face);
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
    for (const TextRun& run : fakeRuns(text)) {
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
    const auto runs = fakeRuns(U"\u0633");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].script, static_cast<std::uint32_t>(HB_SCRIPT_ARABIC));
}

TEST(TextRuns, BidiControlsAreNotDrawn) {
    const auto runs = fakeRuns(U"\u202Dab\u202C");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, U"ab");
}

// Names in scripts that no chosen face has, and emoji: each part comes from a face that has it,
// a joined emoji sequence stays whole in one run, and Hebrew runs right to left.
TEST(TextRuns, FoundFacesDrawOtherScriptsAndEmojiSequencesStayWhole) {
    const std::u32string family = U"\U0001F468\u200D\U0001F469\u200D\U0001F467";
    EXPECT_EQ(runsOf(U"Ada " + family), (std::vector<std::pair<std::u32string, FontFace>>{
                                            {U"Ada ", FontFace::Latin}, {family, kEmoji}}));
    EXPECT_EQ(runsOf(U"\u2764\uFE0F\U0001F44D\U0001F3FD"),
              (std::vector<std::pair<std::u32string, FontFace>>{
                  {U"\u2764\uFE0F\U0001F44D\U0001F3FD", kEmoji}}));
    const auto hebrew = fakeRuns(U"\u05E9\u05DC\u05D5\u05DD 2");
    ASSERT_EQ(hebrew.size(), 2u);
    EXPECT_EQ(hebrew[1].text, U"\u05E9\u05DC\u05D5\u05DD ");
    EXPECT_EQ(hebrew[1].face, kHebrew);
    EXPECT_TRUE(hebrew[1].rightToLeft);
    EXPECT_EQ(hebrew[0].text, U"2");  // the digit read last is shown at the left
}

TEST(FontSet, DebianNotoFacesHaveTheGapsTheFallbackCovers) {
    FontSet fonts;
    for (int f = 0; f < static_cast<int>(FontFace::FirstFound); ++f) {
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

// Names a player may type, each in a script the interface's own faces lack, with emoji, with a
// joined emoji sequence and with chess symbols: with Debian's Noto fonts no character of them
// is left to a face that would draw it as a box.
TEST(FontSet, NamesInEveryScriptFindAFaceThatHasThem) {
    const char* names[] = {
        "\u05E9\u05DC\u05D5\u05DD \u05D3\u05E0\u05D9",  // Hebrew
        "\u10DC\u10D8\u10DC\u10DD",                     // Georgian
        "\u0531\u0580\u0561\u0574",                     // Armenian
        "\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD",               // Tamil, with its vowel signs
        "\u1230\u120B\u121D",                           // Ethiopic
        "Ada \U0001F600\U0001F44D\U0001F3FD",           // emoji, one with a skin tone
        "\U0001F468\u200D\U0001F469\u200D\U0001F467 \u2764\uFE0F \U0001F1EB\U0001F1F7",
        "\u265E Knight \u2654\u265B",  // chess symbols
        "\u0633\u0627\u0631\u0627 \u0905\u092E\u093F\u0924 \u0E2A\u0E21 \u5C0F\u6797",
    };
    FontSet fonts;
    for (const char* name : names) {
        for (const TextRun& run : splitRuns(decodeUtf8(name), fonts)) {
            for (const char32_t c : run.text) {
                if (isDefaultIgnorable(c)) continue;
                EXPECT_TRUE(fonts.covers(run.face, c))
                    << name << ": U+" << std::hex << static_cast<std::uint32_t>(c) << " in "
                    << fonts.file(run.face);
            }
        }
    }
}

// Alef then bet, read right to left: the bet is drawn on the left.
TEST(TextRasterizer, HebrewReadsRightToLeft) {
    FontSet fonts;
    TextRasterizer rasterizer(fonts);
    const Picture alef = rasterizer.render("\u05D0", 32);
    const Picture bet = rasterizer.render("\u05D1", 32);
    const Picture word = rasterizer.render("\u05D0\u05D1", 32);
    ASSERT_EQ(word.height, bet.height);
    const auto alpha = [](const Picture& p, int x, int y) {
        return static_cast<int>(p.pixels[(static_cast<std::size_t>(y) * p.width + x) * 4 + 3]);
    };
    // How far the word's left part is from a letter's picture.
    const auto distance = [&](const Picture& letter) {
        long sum = 0;
        for (int y = 0; y < word.height; ++y) {
            for (int x = 0; x < std::min(word.width, letter.width); ++x)
                sum += std::abs(alpha(word, x, y) - alpha(letter, x, y));
        }
        return sum;
    };
    EXPECT_LT(distance(bet) * 3, distance(alef));
}

// A colour emoji comes from a font of large fixed-size pictures: it is scaled to the text's
// size and keeps its colours, while the letters beside it take the ink.
TEST(TextRasterizer, EmojiAreScaledToTheTextAndKeepTheirColours) {
    FontSet fonts;
    TextRasterizer rasterizer(fonts);
    const Color ink{0, 0, 0, 1};
    const Picture letters = rasterizer.render("Ada", 24, LineAlign::Left, ink);
    const Picture withEmoji = rasterizer.render("Ada \U0001F600", 24, LineAlign::Left, ink);
    EXPECT_LE(withEmoji.height, letters.height + 4);
    EXPECT_LT(withEmoji.width, letters.width + 40);
    EXPECT_GT(withEmoji.width, letters.width + 20);
    int coloured = 0, inked = 0;
    for (std::size_t i = 0; i < withEmoji.pixels.size(); i += 4) {
        const std::uint8_t* p = &withEmoji.pixels[i];
        if (p[3] < 128) continue;
        if (p[0] == 0 && p[1] == 0 && p[2] == 0) ++inked;
        if (p[0] > 160 && p[1] > 120 && p[2] < 90) ++coloured;  // the face's yellow
    }
    EXPECT_GT(inked, 40);
    EXPECT_GT(coloured, 100);
}

// Where the Noto families are missing, any font of the folders is the fallback; where there is
// none, nothing is found and the text is still drawn (as boxes) without failing.
TEST(FontSet, FallsBackToWhateverFontsTheFoldersHave) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                         ("varnel-fallback-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        FontSet none({folder});
        EXPECT_EQ(none.fallback(U'\u05D0'), std::nullopt);
        EXPECT_TRUE(TextRasterizer(none).render("\u05D0", 24).pixels.empty());
    }
    FontSet system;
    std::filesystem::path dejaVu;
    for (const auto& f : FontSet::defaultFolders()) {
        if (std::filesystem::exists(f / "DejaVuSans.ttf")) dejaVu = f / "DejaVuSans.ttf";
    }
    ASSERT_FALSE(dejaVu.empty());
    std::filesystem::create_symlink(system.file(FontFace::Latin), folder / "NotoSans-Regular.ttf");
    std::filesystem::create_symlink(dejaVu, folder / "DejaVuSans.ttf");
    FontSet fonts({folder});
    const auto hebrew = fonts.fallback(U'\u05D0');
    ASSERT_TRUE(hebrew.has_value());
    EXPECT_EQ(fonts.file(*hebrew).filename(), "DejaVuSans.ttf");
    EXPECT_EQ(fonts.colourFallback(U'\U0001F600'), std::nullopt);
    EXPECT_GT(TextRasterizer(fonts).render("\u05E9\u05DC\u05D5\u05DD", 24).width, 30);
    std::filesystem::remove_all(folder);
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

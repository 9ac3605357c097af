// The interface language: which language is chosen, how a language file is read, where
// reading stops, Arabic-script preparation, and the shipped language files themselves.
#include "game/localization/Localization.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/localization/LanguageFile.h"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"

namespace varnel::game {
namespace {

namespace fs = std::filesystem;

// A data folder of our own with small language files.
class LocalizationTest : public ::testing::Test {
  protected:
    // The process id in the name keeps test programs running at the same time out of each other's
    // files. The folder must exist before the first write, as opening a stream does not create
    // directories. The German text "Computer 1" differs from the English one, so a test can tell
    // which file was used.
    LocalizationTest() {
        folder_ = fs::temp_directory_path() / ("varnel-languages-" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "languages");
        write("en", "computer---Computer\nplayer 1---Player 1\n");
        write("fa",
              "computer---\u0631\u0627\u06CC\u0627\u0646\u0647\nplayer "
              "1---\u0628\u0627\u0632\u06CC\u06A9\u0646 1\n");
        // The value of "level" carries a vowel mark (U+064E) and a Western digit, the two things
        // that preparing Arabic text changes.
        write("ar",
              "computer---\u0627\u0644\u062D\u0627\u0633\u0648\u0628\nlevel---"
              "\u0645\u064E\u0633\u062A\u0648\u0649 3\n");
        write("de", "computer---Computer 1\n");
    }
    ~LocalizationTest() override { fs::remove_all(folder_); }

    // Replaces the whole file. Binary mode keeps line breaks as given, and the temporary stream
    // closes at the end of the statement, so the text is on disk before the next read.
    void write(const std::string& code, const std::string& text) {
        std::ofstream(folder_ / "languages" / code, std::ios::binary) << text;
    }

    // A Localization created for the language `code`.
    Localization& create(const std::string& code) {
        // Every call makes a new object that loads its files again, so a test changes the files
        // first and then calls this. The component belongs to an object in the scene, so the
        // reference must not outlive scene_.
        return scene_.createObject("Localization")
            .addComponent<Localization>(platform::DataFiles(folder_), code);
    }

    fs::path folder_;
    // Declared before scene_, which holds its address, so the log is built first and destroyed
    // last.
    platform::Log log_{nullptr};
    platform::Scene scene_{&log_};
};

TEST_F(LocalizationTest, TakesTheCodeInLowerCaseByExactMatchElseEnglish) {
    struct Case {
        std::string code, chosen;
        bool arabic;
    };
    // The whole code is lowered and then compared as it stands: "Fa" finds fa, but " de" is not
    // trimmed and "pt-BR" is not shortened to its first part. What matches nothing, the empty code
    // included, becomes English.
    const std::vector<Case> cases = {
        {"en", "en", false},    {"EN", "en", false},    {"Fa", "fa", true},
        {"ar", "ar", true},     {"de", "de", false},    {"he", "en", false},
        {"pt-BR", "en", false}, {"pt-br", "en", false}, {"zh-hans", "en", false},
        {"", "en", false},      {" de", "en", false},   {"xx", "en", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code \"" + c.code + "\"");
        const Localization& localization = create(c.code);
        EXPECT_EQ(localization.GetLangCode(), c.chosen);
        // The static function must give the same answer as a created object, without loading a
        // file.
        EXPECT_EQ(Localization::SupportedCodeFor(c.code), c.chosen);
        EXPECT_EQ(localization.IsArabic(), c.arabic);
        EXPECT_FALSE(localization.translations.empty());
    }
}

// A language file that cannot be read, whatever stands in its place, is named with the reason
// and English is used; a FIFO is refused at once rather than waited on.
TEST_F(LocalizationTest, AFileThatCannotBeReadIsNamedWithTheReasonAndEnglishIsUsed) {
    const fs::path file = folder_ / "languages" / "de";
    // Each entry puts something else in the file's place and names the reason the log must give.
    // On Linux /proc/self/mem opens as a regular file, but a read from its start fails because
    // address 0 is not mapped, which gives the input/output error.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { fs::remove(file); }, "No such file or directory"},
        {[&] { fs::create_directories(file); }, "Is a directory"},
        {[&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "not a regular file"},
        // A file whose read fails, as on a bad disk.
        {[&] { fs::create_symlink("/proc/self/mem", file); }, "Input/output error"},
    };
    for (const auto& [make, reason] : cases) {
        SCOPED_TRACE(reason);
        // Clears what the case before left, be it a directory, a FIFO or a link; remove_all
        // deletes a link itself and not its target.
        fs::remove_all(file);
        make();
        // Earlier cases logged lines too, and the comparison below is with the complete list.
        log_.clear();
        const Localization& localization = create("de");
        EXPECT_EQ(localization.GetLangCode(), "en");
        EXPECT_EQ(localization.GetTextValue("computer"), "Computer");
        // Falling back to English is no failure: Failure() stays empty as long as the English
        // texts could be loaded.
        EXPECT_TRUE(localization.Failure().empty());
        EXPECT_EQ(log_.lines(),
                  (std::vector<std::string>{"languages/de cannot be read (" + reason + ")",
                                            "using en instead of de"}));
    }
}

// A key the chosen language lacks (a cut or older file) is shown in English and logged once; a
// key present with an empty value stays empty, and one English lacks too gives nothing.
TEST_F(LocalizationTest, AKeyTheLanguageLacksIsShownInEnglishAndLoggedOnce) {
    // The last line has no separator, so reading stops there: "computer" and an empty "player 1"
    // are kept, and "play" is lacking.
    write("de", "computer---Computer 1\nplayer 1---\nplay");  // cut in its third line
    const Localization& localization = create("de");
    // Loading the cut file may log lines of its own; from here on only lines caused by lookups
    // count.
    log_.clear();
    EXPECT_EQ(localization.GetTextValue("computer"), "Computer 1");
    // English has "Player 1" for this key, but an entry that exists wins even when it is empty.
    EXPECT_EQ(localization.GetTextValue("player 1"), "");
    write("en", "");  // read once, at creation: later changes to the file do not count
    EXPECT_EQ(localization.GetTextValue("absent"), "");
    EXPECT_TRUE(log_.lines().empty());

    // English now has "play" and German still lacks it, so a newly created object has a text to
    // fall back on.
    write("en", "computer---Computer\nplayer 1---Player 1\nplay---Play\n");
    const Localization& cut = create("de");
    log_.clear();
    EXPECT_EQ(cut.GetTextValue("play"), "Play");
    // The second lookup gives the same text but must not add a second log line.
    EXPECT_EQ(cut.GetTextValue("play"), "Play");
    EXPECT_EQ(log_.lines(), (std::vector<std::string>{
                                "languages/de has no text for \"play\"; it is shown in English"}));
}

// Without English, every text's fallback, the interface cannot be shown: Failure() says why,
// whichever language was chosen, so that the program stops instead of showing blank controls.
TEST_F(LocalizationTest, WithoutEnglishTheInterfaceCannotBeShown) {
    const fs::path english = folder_ / "languages" / "en";
    // Four ways for English to yield no entry at all: no file, no content, a first line without a
    // separator, and something that is not a regular file.
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"missing", [&] { fs::remove(english); }},
        {"empty", [&] { write("en", ""); }},
        {"garbage", [&] { write("en", "\x7f\x45\x4c\x46 no separator"); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(english.c_str(), 0600), 0); }},
    };
    for (const auto& [name, make] : cases) {
        // The German file is intact throughout, yet choosing it must not hide that the fallback is
        // gone.
        for (const std::string code : {"en", "de"}) {
            SCOPED_TRACE(name + " English, " + code + " chosen");
            // The FIFO of the last case has to go before the next write, and mkfifo fails if the
            // path already exists.
            fs::remove_all(english);
            make();
            const Localization& localization = create(code);
            // Only a part of the message is compared: it must name both the file and the data
            // folder, so that the user knows where to look.
            EXPECT_NE(localization.Failure().find("the interface has no texts: languages/en in "
                                                  "the data folder " +
                                                  folder_.string()),
                      std::string::npos)
                << localization.Failure();
        }
    }
    // The last case left a FIFO here. Opening it for writing would block until someone reads from
    // it, so it is removed before the new file is written.
    fs::remove(english);
    write("en", "computer---Computer\n");
    EXPECT_TRUE(create("de").Failure().empty());
}

TEST_F(LocalizationTest, ArabicScriptIsPreparedForArabicAndPersianOnly) {
    for (std::string_view code : Localization::kSupportedCodes) {
        // The fixture writes only four languages. The others get a one-line file, as they would
        // otherwise fall back to English and fail the check of the code below.
        if (!fs::exists(folder_ / "languages" / code)) write(std::string(code), "computer---x\n");
        const Localization& localization = create(std::string(code));
        ASSERT_EQ(localization.GetLangCode(), code);
        EXPECT_EQ(localization.IsArabic(), code == "ar" || code == "fa") << code;
        // Digits become Arabic-Indic only in Arabic script.
        EXPECT_EQ(localization.JoinText("12"), localization.IsArabic() ? "\u0661\u0662" : "12");
    }

    const Localization& arabic = create("ar");
    // The fatha on the first letter goes, the digit turns Arabic-Indic, the order stays.
    EXPECT_EQ(arabic.GetTextValue("level"), "\u0645\u0633\u062A\u0648\u0649 \u0663");
    EXPECT_EQ(arabic.translations.at("level"), "\u0645\u064E\u0633\u062A\u0648\u0649 3");
    EXPECT_EQ(arabic.JoinText("Ada"), "Ada");
    // Preparing a text twice must change nothing more, because callers may join texts that
    // GetTextValue has already prepared.
    EXPECT_EQ(arabic.JoinText(arabic.GetTextValue("level")), arabic.GetTextValue("level"));
    EXPECT_EQ(arabic.GetTextValue("absent"), "");

    const Localization& persian = create("fa");
    // Persian gets the same Arabic-Indic digits as Arabic, U+0661 for 1, and not the separate
    // Persian forms.
    EXPECT_EQ(persian.GetTextValue("player 1"), "\u0628\u0627\u0632\u06CC\u06A9\u0646 \u0661");
    // Outside Arabic script the digit in the text stays as it is.
    EXPECT_EQ(create("de").GetTextValue("computer"), "Computer 1");
}

TEST_F(LocalizationTest, ReportsWhereLoadingStopped) {
    write("en", "computer---Computer\n\nplayer 1---Player 1\n");
    const Localization& localization = create("en");
    EXPECT_EQ(localization.GetTextValue("computer"), "Computer");
    EXPECT_EQ(localization.GetTextValue("player 1"), "");
    const auto lines = log_.lines();
    // The message is looked for among all lines, so other log lines may stand beside it.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "languages/en: line 2 has no \"---\"; the lines from there on are not "
                        "loaded"),
              lines.end());
}

TEST(LanguageFile, ReadsLinesAndStopsWhereTheFileIsBroken) {
    using Entries = std::map<std::string, std::string>;
    // stopLine counts from 1 and names the first line that was not kept; 0 goes with a file read
    // to its end.
    struct Case {
        std::string name, text;
        Entries entries;
        LanguageFileStop stop;
        std::size_t stopLine;
    };
    const LanguageFileStop none = LanguageFileStop::None,
                           noSeparator = LanguageFileStop::NoSeparator,
                           repeated = LanguageFileStop::RepeatedKey;
    const std::vector<Case> cases = {
        {"a second separator drops the rest", "a---b---c", {{"a", "b"}}, none, 0},
        {"blanks belong to key and value", "key --- value", {{"key ", " value"}}, none, 0},
        {"an empty value is kept", "k---\nl---x", {{"k", ""}, {"l", "x"}}, none, 0},
        {"an empty key is a key", "---v", {{"", "v"}}, none, 0},
        {"keys are case-sensitive", "A---1\na---2", {{"A", "1"}, {"a", "2"}}, none, 0},
        {"a final line break is harmless", "a---1\nb---2\n", {{"a", "1"}, {"b", "2"}}, none, 0},
        {"a carriage return alone ends a line", "a---1\rb---2", {{"a", "1"}, {"b", "2"}}, none, 0},
        {"a blank line stops loading", "a---1\n\nb---2", {{"a", "1"}}, noSeparator, 2},
        {"two final line breaks are a blank line", "a---1\n\n", {{"a", "1"}}, noSeparator, 2},
        {"CRLF stops after the first entry", "a---1\r\nb---2\r\n", {{"a", "1"}}, noSeparator, 2},
        {"a line without separator stops", "a---1\nb--2\nc---3", {{"a", "1"}}, noSeparator, 2},
        {"a repeated key stops, first value stays",
         "a---1\nb---2\na---3\nc---4",
         {{"a", "1"}, {"b", "2"}},
         repeated,
         3},
        {"an empty file", "", {}, noSeparator, 1},
        {"only a line break", "\n", {}, noSeparator, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LanguageFile file = ParseLanguageFile(c.text);
        // Copied into a map so that the comparison does not depend on the order in which the
        // reader holds its entries.
        EXPECT_EQ(Entries(file.entries.begin(), file.entries.end()), c.entries);
        EXPECT_EQ(file.stop, c.stop);
        EXPECT_EQ(file.stopLine, c.stopLine);
    }
}

TEST_F(LocalizationTest, AnEmptyValueIsTextAndAnAbsentKeyIsNone) {
    write("en", "empty---\nkey --- value\n");
    const Localization& localization = create("en");
    // GetTextValue gives an empty string for an empty value and for an absent key alike, so only
    // the table can tell the two apart.
    EXPECT_TRUE(localization.translations.contains("empty"));
    EXPECT_EQ(localization.GetTextValue("empty"), "");
    EXPECT_FALSE(localization.translations.contains("key"));
    EXPECT_EQ(localization.GetTextValue("key"), "");
    // The blank before the separator is part of the key, and the one after it is part of the
    // value.
    EXPECT_EQ(localization.GetTextValue("key "), " value");
}

// The keys the program shows; every shipped language file holds exactly these.
const std::set<std::string> kKeys = {
    "player 1",
    "player 2",
    "computer",
    "join code",
    "difficulty",
    "no internet connection",
    "connected",
    "waiting for another player",
    "searching for players",
    "wrong code",
    "left the game",
    "one player",
    "two players",
    "online",
    "open match",
    "private match",
    "host a match",
    "join a match",
    "play",
    "back",
    "privacy policy",
    "accept",
    "consent title",
    "consent line 1",
    "consent line 2",
    "consent line 3",
    "privacy policy at",
    "done",
    "delete",
    "human plays white",
    "human plays black",
    "player vs player",
    "player vs engine",
    "engine vs player",
    "engine vs engine",
    "quit",
    "take back",
    "flip",
    "hint",
    "menu",
    "play again",
    "white wins",
    "black wins",
    "draw",
    "game copied",
    "clipboard failed",
    "nothing pasted",
    "pasted one move",
    "pasted moves",
    "white",
    "black",
    "random",
    "connection lost",
    "other version",
    "read not a move",
    "read ambiguous",
    "read queen only",
    "read never closed",
    "read set-up not shown",
    "read set-up unreadable",
    "draw fivefold",
    "draw seventy-five",
    "resign",
    "claim draw",
    "checkmate wins",
    "stalemate draw",
    "watch a game",
    "pause",
    "step back",
    "step forward",
    "continue",
    "moves",
    "watch no such game",
    "watch file unreadable",
    "opponent away",
};

// The shipped files must keep stricter rules than the reader enforces, since the reader stops
// quietly at a broken line and everything behind it would be lost from the interface.
TEST(ShippedLanguages, EveryFileHoldsEveryKeyOnceAndLoadsToItsEnd) {
    const platform::DataFiles files(VARNEL_TEST_ASSETS);
    std::set<std::string> shipped;
    for (const auto& entry : fs::directory_iterator(files.folder() / "languages"))
        shipped.insert(entry.path().filename().string());
    // Works both ways: a supported code without a file fails, and so does a stray file in the
    // folder.
    EXPECT_EQ(shipped, std::set<std::string>(Localization::kSupportedCodes.begin(),
                                             Localization::kSupportedCodes.end()));
    for (const std::string& code : shipped) {
        SCOPED_TRACE(code);
        const auto text = files.readText("languages/" + code);
        // Has to stop the test on failure, because the text is dereferenced from here on.
        ASSERT_TRUE(text.has_value());
        // The reader takes a carriage return as a line end of its own, so a file with CRLF would
        // stop at its second line.
        EXPECT_EQ(text->find('\r'), std::string::npos);
        // Exactly one final line break: a second would be a blank line and stop the reader, and
        // without the first the count of line breaks below would be one short.
        EXPECT_TRUE(text->ends_with('\n') && !text->ends_with("\n\n"));
        const LanguageFile file = ParseLanguageFile(*text);
        EXPECT_EQ(file.stop, LanguageFileStop::None) << "at line " << file.stopLine;
        std::set<std::string> keys;
        for (const auto& [key, value] : file.entries) {
            keys.insert(key);
            // Translations are whole texts: never empty, never padded with blanks.
            EXPECT_FALSE(value.empty()) << key;
            EXPECT_FALSE(value.starts_with(' ') || value.ends_with(' ')) << key;
        }
        // Comparing whole sets finds a missing key as well as one the program does not know, such
        // as a misspelt one.
        EXPECT_EQ(keys, kKeys);
        // Every key once: a line per key, no more.
        EXPECT_EQ(static_cast<std::size_t>(std::count(text->begin(), text->end(), '\n')),
                  kKeys.size());
    }
}

}  // namespace
}  // namespace varnel::game

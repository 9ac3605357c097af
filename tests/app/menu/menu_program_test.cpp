// The menu from outside: whole flows through --script, and pictures of its screens compared
// with golden images, in English and in languages with other scripts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/sdl/gl/picture.hpp"
#include "tests/support/golden_image.hpp"
#include "tests/support/program_run.hpp"

namespace varnel::app {
namespace {

using varnel::testing::ProgramRun;

// `more` goes in front of the script path, so a caller passes its whole option string there and an
// empty one leaves just the script. The data folder is a string literal joined to its neighbours
// before the first `+` runs, so the macro must expand to a literal.
ProgramRun runScript(const std::string& script, const std::string& settings = {},
                     const std::string& more = {}) {
    return varnel::testing::runProgram(VARNEL_BINARY,
                                       more + " --script " VARNEL_MENU_DATA "/" + script, settings);
}

// The program's picture is read by its bare name, from the folder the test runs in. The comparison
// gives an empty text on a match and a message otherwise, which is why it is held against ""
// instead of tested as a bool. The two names are separate because one script can serve several
// golden images.
void expectLikeGolden(const std::string& picture, const std::string& golden) {
    EXPECT_EQ(varnel::testing::compareWithGolden(platform::sdl::readPng(picture),
                                                 VARNEL_MENU_GOLDEN "/" + golden),
              "")
        << picture;
}

// The line "advert is null" shows that Play went through the advert hand-over with nothing loaded
// and still reached the match.
TEST(MenuFlow, FromTheModeChoiceToAOnePlayerMatchAndBack) {
    const ProgramRun run = runScript("one_player_match.script", {}, "--headless");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("advert is null"), std::string::npos) << run.output;
}

// Both runs get the same settings folder, the only thing the test hands from the first to the
// second. The first exit code is asserted because the second run means nothing if the names were
// never entered.
TEST(MenuFlow, TwoPlayersNamesAreRememberedAtTheNextStart) {
    const std::string settings = varnel::testing::freshSettingsFolder();
    const ProgramRun first = runScript("two_player_first.script", settings, "--headless");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const ProgramRun again = runScript("two_player_again.script", settings, "--headless");
    EXPECT_EQ(again.exitCode, 0) << again.output;
}

// Quit in a match, start again, continue; then a kept match edited so that it no longer reads.
TEST(MenuFlow, AMatchLeftByQuittingIsContinuedAtTheNextStart) {
    const std::string settings = varnel::testing::freshSettingsFolder();
    const ProgramRun first = runScript("continue_first.script", settings, "--headless");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const ProgramRun again = runScript("continue_again.script", settings, "--headless");
    ASSERT_EQ(again.exitCode, 0) << again.output;

    const std::filesystem::path file = std::filesystem::path(settings) / "varnel" / "settings.txt";
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const auto version = text.find("varnel kept match 1");
    ASSERT_NE(version, std::string::npos) << text;
    text.replace(version, 19, "varnel kept match 9");
    std::ofstream(file, std::ios::binary) << text;
    const ProgramRun dropped = runScript("continue_dropped.script", settings, "--headless");
    EXPECT_EQ(dropped.exitCode, 0) << dropped.output;
    EXPECT_NE(dropped.output.find("Dropped the kept match"), std::string::npos) << dropped.output;
}

TEST(MenuFlow, WatchingAnEmptyClipboardSaysSoAndBackReturnsToTheMenu) {
    const ProgramRun run = runScript("watch_nothing.script", {}, "--headless");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(MenuScreenshot, ModeChoiceSettingsKeypadWaitingPanelAndConsent) {
    // Services at a port where nothing listens, so the waiting panel shows the lost connection
    // whether or not a varnel-services runs on this machine.
    const ProgramRun run =
        runScript("menu_screens.script", {},
                  "--size 640x360 --fixed-step 0.05 --services http://127.0.0.1:1");
    // A failed script may leave pictures missing or old ones in place, so no comparison is made
    // after a bad exit code.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* name : {"consent_dialog.png", "mode_choice.png", "one_player_settings.png",
                             "keypad.png", "waiting_error.png"})
        expectLikeGolden(name, name);
}

// This shares its script with the language test below, and that script names its picture
// settings.png whatever the window size, so the golden image carries its own name.
TEST(MenuScreenshot, ATallPhoneShapedWindow) {
    const ProgramRun run =
        runScript("settings_screen.script", {}, "--size 360x640 --fixed-step 0.05");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    expectLikeGolden("settings.png", "settings_tall.png");
}

// Each round writes settings.png again, so the comparison has to happen before the next language
// runs.
TEST(MenuScreenshot, TheSettingsScreenInOtherScripts) {
    for (const char* code : {"ar", "hi", "th", "ja"}) {
        const std::string picture = std::string("settings_") + code + ".png";
        const ProgramRun run =
            runScript("settings_screen.script", {},
                      std::string("--size 640x360 --fixed-step 0.05 --lang ") + code);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // The program must report the language it took up. Without this check a fall-back to
        // another language would only show as a puzzling picture difference.
        ASSERT_NE(run.output.find(std::string("language ") + code), std::string::npos)
            << run.output;
        expectLikeGolden("settings.png", picture);
    }
}

// The menu read left to right and mirrored for Arabic script (Back and Quit change sides, the
// Play triangle points left, the difficulty bar and the colours run from the right), each with
// the caret where typing starts in the empty name field, in a wide and a tall window.
TEST(MenuScreenshot, BothReadingDirectionsInAWideAndATallWindow) {
    for (const char* code : {"en", "ar"}) {
        for (const char* size : {"1280x720", "720x1280"}) {
            const ProgramRun run =
                runScript("directions.script", {},
                          std::string("--fixed-step 0.05 --size ") + size + " --lang " + code);
            ASSERT_EQ(run.exitCode, 0) << run.output;
            const std::string suffix = std::string("_") + code + "_" + size + ".png";
            expectLikeGolden("directions_modes.png", "modes" + suffix);
            expectLikeGolden("directions_one_player.png", "one_player" + suffix);
        }
    }
}

// The consent text laid out a line at a time: Persian, whose first paragraph runs to two lines,
// and Japanese, whose second has no blanks to break at, in a wide and a tall window.
TEST(MenuScreenshot, TheConsentTextInAWideAndATallWindow) {
    for (const char* code : {"fa", "ja"}) {
        for (const char* size : {"1280x720", "720x1280"}) {
            const ProgramRun run =
                runScript("consent.script", {},
                          std::string("--fixed-step 0.05 --size ") + size + " --lang " + code);
            ASSERT_EQ(run.exitCode, 0) << run.output;
            expectLikeGolden("consent.png", std::string("consent_") + code + "_" + size + ".png");
        }
    }
}

// With no browser to start, the policy opens in the game's own panel, its address at the foot.
TEST(MenuScreenshot, ThePolicyInsideTheGameWhereNoBrowserStarts) {
    const std::pair<const char*, const char*> runs[] = {{"en", "1280x720"}, {"ar", "720x1280"}};
    for (const auto& [code, size] : runs) {
        const ProgramRun run = varnel::testing::runProgram(
            "env BROWSER=/nonexistent/browser " VARNEL_BINARY,
            std::string("--fixed-step 0.05 --privacy-url https://example.org/privacy --size ") +
                size + " --lang " + code + " --script " VARNEL_MENU_DATA "/policy.script");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        expectLikeGolden("policy.png", std::string("policy_") + code + "_" + size + ".png");
    }
}

}  // namespace
}  // namespace varnel::app

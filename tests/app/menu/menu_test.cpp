// The main menu, the consent dialog, the privacy button and the name-field clearer on the
// game's own scene, headless: the screens, what is stored, and their edge cases.
#include "game/menu/Menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/menu/policy_panel.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/mesh_renderer.hpp"
#include "platform/core/ui.hpp"
#include "tests/app/menu/menu_table.hpp"

namespace varnel::app::testing {
namespace {

using game::Game;

// The object must carry an input field: the component is dereferenced unchecked.
platform::InputField& field(MenuTable& t, const char* name) {
    return *t.object(name).getComponent<platform::InputField>();
}

// How many steps of the difficulty bar are lit.
int litSteps(MenuTable& t) {
    // A step counts as lit when its image is enabled, so difficulty d shows as d + 1 lit steps.
    int lit = 0;
    for (platform::SceneObject* step : t.mainMenu().difficultyButtons)
        lit += step->getComponent<platform::Image>()->enabled() ? 1 : 0;
    return lit;
}

TEST(Menu, FirstStartDefaults) {
    MenuTable t;
    EXPECT_TRUE(t.shown("ConsentDialog"));
    t.click("DialogButton2");
    EXPECT_FALSE(t.shown("ConsentDialog"));
    EXPECT_TRUE(t.shown("OptionButton0") && t.shown("OptionButton3") && t.shown("OptionButton1"));
    // The two online modes stay hidden here: they appear only after OptionButton1 is pressed.
    EXPECT_FALSE(t.shown("OptionButton2") || t.shown("OptionButton4") || t.shown("BackButton"));
    EXPECT_FLOAT_EQ(t.scene.audio().masterVolume(), 1.0f);
    EXPECT_EQ(t.mainMenu().audioButton->sprite, t.mainMenu().audioSprites[1]);

    t.click("OptionButton0");
    EXPECT_EQ(litSteps(t), 3);  // difficulty 2
    // The fallback -1 is no difficulty, so reading 2 proves that the value is stored although no
    // step was clicked.
    EXPECT_EQ(t.settings().getInt("Difficulty", -1), 2);
    // The default name is only a placeholder and the field itself stays empty. The match still
    // gets "Player 1", without the dots.
    EXPECT_EQ(field(t, "NameInput1").text(), "");
    EXPECT_EQ(t.textOf("Placeholder"), "Player 1...");
    t.click("PlayButton");
    EXPECT_EQ(t.game().playerNameStrings, (std::array<std::string, 2>{"Player 1", "Computer"}));
    EXPECT_FALSE(t.game().gameFinished);
    EXPECT_FALSE(t.shown("Menu"));
    EXPECT_FALSE(t.shown("PrivacyButton"));
}

// Nothing is clicked: wiring the menu and the table's first frame are enough to colour the pieces.
TEST(Menu, BlackPiecesGetTheirColourWhenTheMenuIsCreated) {
    MenuTable t;
    for (platform::SceneObject* piece : t.game().blackPieces) {
        EXPECT_EQ(piece->getComponent<platform::MeshRenderer>()->material.color,
                  (platform::Color{0.075f, 0.075f, 0.075f, 1.0f}));
    }
}

TEST(Menu, TheSoundSwitchPressedTwiceComesBack) {
    MenuTable t;
    t.click("DialogButton2");
    const int values[] = {0, 1, 0};
    for (int value : values) {
        t.click("AudioButton");
        EXPECT_EQ(t.settings().getInt("AudioOn", -1), value);
        EXPECT_FLOAT_EQ(t.scene.audio().masterVolume(), static_cast<float>(value));
        EXPECT_EQ(t.mainMenu().audioButton->sprite, t.mainMenu().audioSprites[value]);
    }
    MenuTable again("en", t.settingsFolder);  // the stored setting applies at the next start
    EXPECT_FLOAT_EQ(again.scene.audio().masterVolume(), 0.0f);
    // A quick start or a watched game hides the menu before it ever starts: hiding it applies
    // the stored setting as well.
    again.scene.audio().setMasterVolume(1.0f);
    hideMenu(again.menu);
    EXPECT_FLOAT_EQ(again.scene.audio().masterVolume(), 0.0f);
}

TEST(Menu, ReadsTheSettingsFileUnderTheNamesEarlierGamesWrote) {
    // The key names are part of the file: a player's settings from before must still count.
    const std::string folder =
        ::testing::TempDir() + "varnel-old-settings-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/settings.txt", std::ios::binary)
        << "varnel-settings 1\ni\tAudioOn\t0\ni\tDifficulty\t0\ni\tHasConsent\t1\n"
           "t\tPlayer1Name\tAda\nt\tPlayer2Name\tBo\n";
    {
        MenuTable t("en", folder);
        EXPECT_FALSE(t.shown("ConsentDialog"));
        EXPECT_FLOAT_EQ(t.scene.audio().masterVolume(), 0.0f);
        t.click("OptionButton0");
        EXPECT_EQ(litSteps(t), 1);
        EXPECT_EQ(field(t, "NameInput1").text(), "Ada");
        t.click("BackButton");
        t.click("OptionButton3");
        EXPECT_EQ(field(t, "NameInput2").text(), "Bo");
    }
    std::filesystem::remove_all(folder);
}

TEST(Menu, TheDifficultyBarFillsUpToTheChosenStep) {
    MenuTable t;
    t.click("DialogButton2");
    t.click("OptionButton0");
    // The order goes up and then down, so steps must also go dark: step 3 lights four, and step 1
    // afterwards leaves two.
    for (int step : {0, 3, 1}) {
        t.click("DifficultyButton" + std::to_string(step));
        EXPECT_EQ(litSteps(t), step + 1);
        EXPECT_EQ(t.settings().getInt("Difficulty", -1), step);
    }
}

TEST(Menu, ANameIsStoredAndAnEmptyFieldDeletesIt) {
    MenuTable t;
    t.click("DialogButton2");
    t.click("OptionButton0");
    t.click("NameInput1");
    t.runner.type("Ada");
    t.click("PlayButton");
    EXPECT_EQ(t.settings().getText("Player1Name"), "Ada");
    EXPECT_EQ(t.game().playerNameStrings[0], "Ada");
    t.click("MatchBackButton");
    t.click("OptionButton0");
    // Coming back from a match, the settings screen fills the field with the stored name.
    EXPECT_EQ(field(t, "NameInput1").text(), "Ada");
    field(t, "NameInput1").setText("");
    t.click("PlayButton");
    // The key itself must be gone, not just hold an empty text, and the match falls back to the
    // default name.
    EXPECT_FALSE(t.settings().has("Player1Name"));
    EXPECT_EQ(t.game().playerNameStrings[0], "Player 1");
}

TEST(Menu, ATypedNameIsStoredAndUsedAsTyped) {
    // Arabic and Persian names keep the letters in the order they were typed: the text layer
    // joins and orders them for the screen, so shaping them here would spoil what is stored.
    for (const char* name :
         {"\u0633\u0627\u0631\u0629 \u0662", "\u0645\u0647\u0631\u0627\u0646", "Zoë"}) {
        MenuTable t{"fa"};
        t.click("DialogButton2");
        t.click("OptionButton3");
        // The click gives the field the keyboard. In Persian a touch also empties a name field, so
        // it has to come before the typing.
        t.click("NameInput2");
        t.runner.type(name);
        t.click("PlayButton");
        EXPECT_EQ(t.settings().getText("Player2Name"), name);
        EXPECT_EQ(t.game().playerNameStrings[1], name);
    }
}

// The field stops growing at 20 characters and says so with a counter from 15 on; the cut
// keeps whole characters: an accent, the marks of an Arabic letter, a lam with its alef, an
// emoji family stay with the 20th.
TEST(Menu, ANameStopsAtTwentyCharactersWithACounterAsTheLimitNears) {
    MenuTable t;
    t.click("DialogButton2");
    t.click("OptionButton3");
    t.click("NameInput1");
    const platform::Text& counter = *t.mainMenu().nameCounters[0];
    t.runner.type(std::string(14, 'a'));
    EXPECT_FALSE(counter.enabled());
    t.runner.type("b");
    EXPECT_TRUE(counter.enabled());
    EXPECT_EQ(counter.text(), "15/20");
    t.runner.type("cdefg");
    t.runner.type("h");
    EXPECT_EQ(field(t, "NameInput1").text(), std::string(14, 'a') + "bcdefg");
    EXPECT_EQ(counter.text(), "20/20");
    EXPECT_FALSE(t.mainMenu().nameCounters[1]->enabled());

    const std::string nineteen(19, 'x');
    const std::pair<std::string, std::string> cuts[] = {
        {nineteen + "e\u0301" + "zz", nineteen + "e\u0301"},
        {nineteen + "\u0628\u0650\u0651" + "\u0628", nineteen + "\u0628\u0650\u0651"},
        {nineteen + "\u0644\u0627" + "\u0645", nineteen + "\u0644\u0627"},
        {nineteen + "\U0001F468\u200D\U0001F469\u200D\U0001F467" + "!",
         nineteen + "\U0001F468\u200D\U0001F469\u200D\U0001F467"},
    };
    for (const auto& [typed, kept] : cuts) {
        field(t, "NameInput2").setText("");
        t.click("NameInput2");
        t.runner.type(typed);
        EXPECT_EQ(field(t, "NameInput2").text(), kept);
        EXPECT_EQ(game::Menu::CutName(typed), kept);
    }

    // In Arabic script the counter counts in the digits the interface's own texts use.
    MenuTable arabic("ar");
    arabic.click("DialogButton2");
    arabic.click("OptionButton3");
    arabic.click("NameInput1");
    arabic.runner.type(std::string(16, 'a'));
    EXPECT_EQ(arabic.mainMenu().nameCounters[0]->text(), "١٦/٢٠");
}

// Enter presses Play where Play is shown; Escape goes back one screen: the keypad first, then
// the screen's back control; on the mode choice both do nothing.
TEST(Menu, EnterPlaysAndEscapeGoesBackOneScreen) {
    using platform::Key;
    MenuTable t;
    t.click("DialogButton2");
    for (Key key : {Key::Enter, Key::Escape}) {
        t.runner.pressKey(key);
        EXPECT_TRUE(t.shown("OptionButton0") && t.shown("Menu"));
    }
    t.click("OptionButton1");
    t.runner.pressKey(Key::Escape);
    EXPECT_TRUE(t.shown("OptionButton0"));
    EXPECT_FALSE(t.shown("OptionButton4"));

    t.click("OptionButton1");
    t.click("OptionButton4");
    t.click("JoinCodeInput");
    t.runner.pressKey(Key::Escape);
    EXPECT_EQ(t.mainMenu().joinCodePanel->transform().localScale().x, 0.0f);
    EXPECT_TRUE(t.shown("PlayButton"));
    t.runner.pressKey(Key::Escape);
    EXPECT_TRUE(t.shown("OptionButton0"));
    EXPECT_FALSE(t.shown("PlayButton"));

    t.click("OptionButton3");
    t.click("NameInput1");
    t.runner.type("Ada");
    t.runner.pressKey(Key::Enter);  // ends the typing and plays
    EXPECT_FALSE(t.shown("Menu"));
    EXPECT_EQ(t.game().playerNameStrings[0], "Ada");
    t.runner.pressKey(Key::Escape);  // the match's own way back still works
    EXPECT_TRUE(t.shown("OptionButton0"));
}

// Ctrl+A selects the field's text: typing replaces it, backspace clears it; a click elsewhere
// drops the selection.
TEST(Menu, ControlASelectsTheWholeName) {
    using platform::Key;
    MenuTable t;
    t.click("DialogButton2");
    t.click("OptionButton3");
    platform::InputField& name = field(t, "NameInput1");
    const auto selectAll = [&t] {
        t.scene.input().key(Key::LeftControl, true);
        t.runner.pressKey(Key::A);
        t.scene.input().key(Key::LeftControl, false);
    };
    t.click("NameInput1");
    t.runner.type("Ada");
    selectAll();
    EXPECT_TRUE(name.allSelected());
    t.runner.type("Bo");
    EXPECT_EQ(name.text(), "Bo");
    selectAll();
    t.runner.pressKey(Key::Backspace);
    EXPECT_EQ(name.text(), "");
    t.runner.type("Cy");
    t.runner.pressKey(Key::A);  // without Control, an A key selects nothing
    selectAll();
    t.click("NameInput2");
    EXPECT_FALSE(name.allSelected());
    t.click("NameInput1");
    t.runner.type("d");
    EXPECT_EQ(name.text(), "Cyd");
}

// The desktop's Quit control stands on the mode choice only and ends the program.
TEST(Menu, QuitStandsOnTheModeChoiceAndEndsTheProgram) {
    MenuTable t;
    t.click("DialogButton2");
    EXPECT_TRUE(t.shown("QuitButton"));
    for (const char* mode : {"OptionButton0", "OptionButton1"}) {
        t.click(mode);
        EXPECT_FALSE(t.shown("QuitButton")) << mode;
        t.click("BackButton");
        EXPECT_TRUE(t.shown("QuitButton")) << mode;
    }
    EXPECT_FALSE(t.scene.quitRequested());
    t.click("QuitButton");
    EXPECT_TRUE(t.scene.quitRequested());
}

// In Arabic and Persian the layout is mirrored: Back and Quit change sides, the difficulty
// steps and the colours run from the right, and the fields start at their right edge.
TEST(Menu, RightToLeftLanguagesMirrorTheLayout) {
    for (const char* code : {"en", "ar", "fa"}) {
        MenuTable t{code};
        const float side = std::string(code) == "en" ? 1.0f : -1.0f;
        const auto x = [&t](const char* name) {
            return t.object(name).getComponent<platform::UiRect>()->anchoredPosition.x;
        };
        EXPECT_EQ(x("BackButton") < 0, side > 0) << code;
        EXPECT_EQ(x("QuitButton") > 0, side > 0) << code;
        EXPECT_EQ(x("DifficultyButton0") < x("DifficultyButton3"), side > 0) << code;
        EXPECT_EQ(x("ColourButton0") < x("ColourButton2"), side > 0) << code;
        EXPECT_EQ(x("DialogButton2") > x("DialogButton1"), side > 0) << code;
        EXPECT_EQ(field(t, "NameInput1").textView->align,
                  side > 0 ? platform::TextAlign::Left : platform::TextAlign::Right)
            << code;
    }
}

// The field's height depends on what shares the screen with it: the same field sits at 20 above
// the difficulty bar, at 60 when it is alone and at 120 when a second input is shown.
TEST(Menu, TheFirstNameFieldStandsWhereTheModeWantsIt) {
    const std::pair<const char*, float> cases[] = {{"OptionButton0", 20},
                                                   {"OptionButton3", 120},
                                                   {"OptionButton2", 60},
                                                   {"OptionButton4", 120}};
    MenuTable t;
    t.click("DialogButton2");
    for (auto [button, height] : cases) {
        // Called directly because the mode choice, where the first round starts, has no back
        // button to click.
        t.mainMenu().BackButtonPressed();
        // "OptionButton" is 12 characters long, so index 12 is the mode's digit. Modes 2 and 4 lie
        // behind OptionButton1.
        if (button[12] == '2' || button[12] == '4') t.click("OptionButton1");
        t.click(button);
        EXPECT_EQ(t.object("NameInput1").getComponent<platform::UiRect>()->anchoredPosition,
                  (platform::Vec2{0, height}))
            << button;
        EXPECT_EQ(t.shown("NameInput2"), std::string(button) == "OptionButton3") << button;
        EXPECT_EQ(t.shown("Difficulty"), std::string(button) == "OptionButton0") << button;
        EXPECT_EQ(t.shown("JoinCodeInput"), std::string(button) == "OptionButton4") << button;
    }
}

// Each screen's panel holds what it shows and no more, and what stays from screen to screen
// (the title) does not move as the panel fits.
TEST(Menu, ThePanelFitsEachScreen) {
    MenuTable t;
    t.click("DialogButton2");
    platform::SceneObject& panel = t.object("MenuPanel");
    const auto rectOf = [](const platform::SceneObject& o) {
        return o.getComponent<platform::UiRect>()->screenRect();
    };
    const auto expectHoldsWhatItShows = [&](const char* screen) {
        // The frame lets the panel fit itself to the screen just opened, and the layout after it
        // brings the rectangles read below up to date.
        t.runner.step();
        t.scene.layoutUi();
        const platform::Rect outer = rectOf(panel);
        // Each bound starts at the opposite edge, the lowest at the top and the highest at the
        // bottom, so the first visible child replaces both.
        float lowest = outer.y + outer.height, highest = outer.y;
        for (const platform::SceneObject* child : panel.children()) {
            // The keypad is closed by scaling it to zero and not by deactivating it, so the active
            // flag alone would count a closed keypad as shown.
            if (!child->activeSelf() || child->transform().localScale().y == 0.0f) continue;
            const platform::Rect r = rectOf(*child);
            lowest = std::min(lowest, r.y);
            highest = std::max(highest, r.y + r.height);
        }
        // The same room above the highest child and below the lowest one.
        EXPECT_NEAR(lowest - outer.y, outer.y + outer.height - highest, 0.01f) << screen;
        // Equal margins can also be negative: children from -5 to 105 in a panel from 0 to 100
        // give -5 on both sides and pass the check above. This one catches that.
        EXPECT_GT(lowest, outer.y) << screen;
        return outer;
    };
    // The title's rectangle is taken from a fresh layout, before any screen changes, as the
    // position to compare with later.
    t.scene.layoutUi();
    const platform::Rect title = rectOf(*panel.findChild("Title"));
    const platform::Rect choice = expectHoldsWhatItShows("mode choice");
    t.click("OptionButton0");
    const platform::Rect settings = expectHoldsWhatItShows("one player");
    // The settings screen shows more, so a taller panel proves that it was really resized and does
    // not merely suit both screens.
    EXPECT_LT(choice.height, settings.height);
    EXPECT_EQ(rectOf(*panel.findChild("Title")), title);
    t.mainMenu().BackButtonPressed();
    t.click("OptionButton1");
    t.click("OptionButton4");
    t.click("JoinCodeInput");
    expectHoldsWhatItShows("private match with the keypad");
}

// Five characters and then six go in through the on-screen keys. Done drops the short code and
// leaves the field empty, so Play means hosting. The full one stays and turns Play into joining,
// with the other sprite and hint.
TEST(Menu, TheKeypadKeepsOnlyACompleteCode) {
    MenuTable t;
    t.click("DialogButton2");
    t.click("OptionButton1");
    t.click("OptionButton4");
    const auto& menu = t.mainMenu();
    for (const char* code : {"ABC23", "ABC234"}) {
        t.click("JoinCodeInput");
        EXPECT_EQ(menu.joinCodePanel->transform().localScale(), (platform::Vec3{1, 1, 1}));
        EXPECT_EQ(field(t, "JoinCodeInput").text(), "");  // opening clears the code
        // Each key is an object named after its character, such as CodeKeyA or CodeKey2.
        for (const char* c = code; *c != 0; ++c) t.click(std::string("CodeKey") + *c);
        t.click("CodeKeyDone");
        EXPECT_EQ(menu.joinCodePanel->transform().localScale(), (platform::Vec3{0, 0, 0}));
        const bool complete = std::string(code).size() == 6;
        EXPECT_EQ(field(t, "JoinCodeInput").text(), complete ? code : "") << code;
        EXPECT_EQ(t.object("PlayButton").getComponent<platform::Image>()->sprite,
                  menu.playButtonSprites[complete ? 1 : 0])
            << code;
        EXPECT_EQ(t.textOf("JoinHint"), complete ? "Join a match" : "Host a match") << code;
    }
    t.click("JoinCodeInput");
    t.click("CodeKeyA");
    t.click("CodeKeyB");
    t.click("CodeKeyDelete");
    // An unfinished code stays in the field while the keypad is open. Only closing it with Done
    // throws such a code away.
    EXPECT_EQ(field(t, "JoinCodeInput").text(), "A");
    // A physical keyboard types into the field: upper-cased, only code characters, six.
    t.click("JoinCodeInput");
    // Of these twelve characters b, c, d, 9, x and y are kept and make BCD9XY. The 1, the dash,
    // the 0, the blank and the O are no code characters, and the z comes after the sixth. The A
    // typed before is gone because the click cleared the field.
    t.runner.type("b1c-0 dO9xyz");
    EXPECT_EQ(field(t, "JoinCodeInput").text(), "BCD9XY");
    // Going back with the keypad open (the back control, the back key, pausing) closes it with
    // the screen: it would otherwise stay over the mode choice, and open on coming back.
    t.click("BackButton");
    EXPECT_TRUE(t.shown("OptionButton0"));
    EXPECT_EQ(menu.joinCodePanel->transform().localScale(), (platform::Vec3{0, 0, 0}));
    // Walking back to the same screen checks that the keypad was really closed, and not just
    // hidden along with its parent.
    t.click("OptionButton1");
    t.click("OptionButton4");
    EXPECT_EQ(menu.joinCodePanel->transform().localScale(), (platform::Vec3{0, 0, 0}));
}

// Records what the menu asks of the online session.
struct RecordingSession : game::MenuSession {
    void ShowInterstitial(bool) override {}
    // Each start becomes one line, such as "private ABC234", so a test can compare kind and code
    // together. The last argument is not recorded.
    void StartProcess(bool isPrivate, const std::string& joinCode, bool) override {
        started.push_back((isPrivate ? "private " : "open ") + joinCode);
    }
    // Ready is reported at once, within the call, which leaves the reachability answer as the only
    // thing the menu waits for.
    void PrepareOnline(std::function<void()> ready) override { ready(); }
    void EndOnlineAttempt() override { ++ended; }
    const std::string& Player1NameString() const override { return name; }
    const std::string& Player2NameString() const override { return name; }
    std::vector<std::string> started;
    int ended = 0;  // the back control ends an attempt under way
    // Both name getters return a reference to this, so it has to live as long as the session does.
    std::string name;
};

TEST(Menu, APrivateMatchWaitsForTheReachabilityAnswerWithoutHoldingAFrame) {
    MenuTable t;
    RecordingSession session;
    // The double replaces the wired session before Play is pressed, so the menu's online requests
    // land in `started`.
    t.mainMenu().networkManager = &session;
    t.click("DialogButton2");
    t.click("OptionButton1");
    t.click("OptionButton4");
    field(t, "JoinCodeInput").setText(" ABC234 ");  // blanks go as they are typed
    t.click("PlayButton");
    EXPECT_TRUE(t.shown("WaitingPanel"));  // at once, animating
    EXPECT_TRUE(t.mainMenu().waiting);
    // The request must not go out before the device has answered, even though the panel is already
    // showing.
    EXPECT_TRUE(session.started.empty());
    ASSERT_TRUE(t.device.answerReachability(true));
    // The answer was only posted to the work queue, and this frame delivers it to the menu.
    t.runner.step();
    EXPECT_EQ(session.started, std::vector<std::string>{"private ABC234"});

    // Offline: the panel shows the message with the error icon, and nothing starts.
    t.click("BackButton");
    t.click("OptionButton1");
    t.click("OptionButton4");
    t.click("PlayButton");
    ASSERT_TRUE(t.device.answerReachability(false));
    t.runner.step();
    EXPECT_EQ(t.textOf("WaitingLabel"), "No internet connection");
    EXPECT_EQ(t.mainMenu().waitingIcon->sprite, t.mainMenu().errorSprite);
    EXPECT_FALSE(t.mainMenu().waiting);

    // An answer that comes after the player went back is dropped.
    t.click("BackButton");
    t.click("OptionButton1");
    t.click("OptionButton4");
    t.click("PlayButton");
    t.click("BackButton");
    // The question is still open after going back, so there is an answer to deliver. It is the
    // menu that must ignore it.
    ASSERT_TRUE(t.device.answerReachability(true));
    t.runner.step();
    // The one start is that of the first part. Neither the offline attempt nor the abandoned one
    // added another.
    EXPECT_EQ(session.started.size(), 1u);
    EXPECT_TRUE(t.shown("OptionButton0"));
}

// This table is built without a services address, so the menu has no online services and Play must
// end in the error panel, from which the back button still leads out.
TEST(Menu, OnlinePlayShowsTheErrorUntilTheSessionExists) {
    MenuTable t;
    t.click("DialogButton2");
    t.click("OptionButton1");
    t.click("OptionButton2");
    t.click("PlayButton");
    EXPECT_TRUE(t.shown("WaitingPanel"));
    EXPECT_EQ(t.textOf("WaitingLabel"), "There was an error!");
    EXPECT_EQ(t.mainMenu().waitingIcon->sprite, t.mainMenu().errorSprite);
    t.click("BackButton");
    EXPECT_FALSE(t.shown("WaitingPanel"));
    EXPECT_TRUE(t.shown("OptionButton0"));
}

TEST(Menu, TheWaitingIconChangesOnlyOnceMoreThanAFrameTimeHasGathered) {
    MenuTable t;
    game::Menu& menu = t.mainMenu();
    // The animation's state is set by hand, so no online attempt is needed, and the scene is
    // stepped with chosen times instead of the runner's sixtieths of a second.
    menu.waiting = true;
    menu.waitingCounter = 3;
    menu.waitingTimer = 0;
    menu.waitingIcon->sprite = menu.waitingSprites[0];
    t.scene.step(0.15);  // exactly 0.15 s gathered: no change yet
    EXPECT_EQ(menu.waitingIcon->sprite, menu.waitingSprites[0]);
    EXPECT_EQ(menu.waitingCounter, 3);
    t.scene.step(0.1);  // 0.25 s: frame 3 shows, the 0.1 s beyond is dropped
    // The sprite is taken at the counter's old value and the counter moves on afterwards, so 3 is
    // shown and 4 is next.
    EXPECT_EQ(menu.waitingIcon->sprite, menu.waitingSprites[3]);
    EXPECT_EQ(menu.waitingCounter, 4);
    EXPECT_EQ(menu.waitingTimer, 0.0f);
    // Frame 7 is the last one, so the counter returns to 0 instead of reaching 8.
    menu.waitingCounter = 7;
    t.scene.step(0.2);
    EXPECT_EQ(menu.waitingCounter, 0);  // wraps
}

TEST(Menu, PlaceholdersInEveryLanguage) {
    for (std::string_view code : game::Localization::kSupportedCodes) {
        MenuTable t{std::string(code)};
        const auto& menu = t.mainMenu();
        const auto& localization = *t.menu.localization;
        // Without this a fall-back to another language would go unnoticed, because the texts below
        // are compared with whatever language was loaded.
        ASSERT_EQ(localization.GetLangCode(), code);
        EXPECT_EQ(menu.nameInput1->placeholder->text(),
                  localization.GetTextValue("player 1") + "...");
        EXPECT_EQ(menu.nameInput2->placeholder->text(),
                  localization.GetTextValue("player 2") + "...");
        // Unlike the name fields, which get the dots in each language, the join code gets them in
        // English only.
        EXPECT_EQ(menu.joinCodeInput->placeholder->text(),
                  localization.GetTextValue("join code") + (code == "en" ? "..." : ""))
            << code;
        // A missing translation would make both sides of the comparison above empty and equal, so
        // the text itself is checked too.
        EXPECT_FALSE(localization.GetTextValue("join code").empty()) << code;
    }
}

TEST(Menu, TheMatchBackButtonSpeaksTheMenuLanguage) {
    for (const char* code : {"en", "ja", "ar"}) {
        MenuTable t{code};
        const auto* label = t.object("MatchBackButton").findChild("Label");
        // Asserted because the label is dereferenced next.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getComponent<platform::Text>()->text(),
                  t.menu.localization->GetTextValue("back"))
            << code;
    }
}

TEST(Menu, PausingGoesBackToTheModeChoiceOrLeavesTheMatch) {
    MenuTable t;
    t.click("DialogButton2");
    t.click("OptionButton0");
    // Pausing on a settings screen acts like the back button: the mode choice returns and Play
    // disappears.
    t.scene.pauseApplication(true);
    EXPECT_TRUE(t.shown("OptionButton0"));
    EXPECT_FALSE(t.shown("PlayButton"));
    t.click("OptionButton3");
    t.click("PlayButton");
    EXPECT_FALSE(t.game().gameFinished);
    t.scene.pauseApplication(false);  // coming back changes nothing
    EXPECT_FALSE(t.game().gameFinished);
    // With a match running, the same pause ends the match and brings the menu back at its mode
    // choice.
    t.scene.pauseApplication(true);
    EXPECT_TRUE(t.game().gameFinished);
    EXPECT_TRUE(t.shown("Menu"));
    EXPECT_TRUE(t.shown("OptionButton0"));
}

// What the screen shows of the table and the interface: where the camera stands and where
// every graphic lies.
struct Layout {
    // The camera's world matrix holds both where it stands and which way it looks, so one
    // comparison covers the two.
    platform::Mat4 camera;
    std::vector<platform::Rect> rects;
};

Layout layoutOf(MenuTable& t) {
    Layout layout{t.scene.mainCamera()->object().transform().worldMatrix(), {}};
    // The rectangles keep the order in which the layout lists its items. Comparing two layouts
    // index by index relies on that order being the same.
    for (const platform::UiItem& item : t.scene.layoutUi().items) layout.rects.push_back(item.rect);
    return layout;
}

bool sameRects(const std::vector<platform::Rect>& a, const std::vector<platform::Rect>& b) {
    // The form of std::equal with both ends returns false for lists of different length instead of
    // reading past the shorter one. Coordinates are compared exactly, with no tolerance.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& p, const auto& q) {
        return p.x == q.x && p.y == q.y && p.width == q.width && p.height == q.height;
    });
}

bool within(const platform::Rect& r, platform::Vec2 screen) {
    // Touching the edge still counts as inside.
    return r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.x && r.y + r.height <= screen.y;
}

// A window turned from landscape to portrait and back, as a user drags it or a phone turns:
// the camera and the interface follow at once, and coming back gives the same picture.
TEST(Menu, TheTableAndTheMenuFollowTheWindowIntoPortraitAndBack) {
    MenuTable t;
    t.runner.step(2);
    const Layout wide = layoutOf(t);
    t.scene.setScreenSize({720, 1280});
    t.runner.step();
    const Layout tall = layoutOf(t);
    EXPECT_NE(tall.camera, wide.camera);
    // What was on the wide screen is on the tall one (the match's name labels wait above it).
    ASSERT_EQ(tall.rects.size(), wide.rects.size());
    for (std::size_t i = 0; i < wide.rects.size(); ++i) {
        // An item that was already off the wide screen, wholly or in part, promises nothing about
        // the tall one and is skipped.
        if (!within(wide.rects[i], {1280, 720})) continue;
        EXPECT_TRUE(within(tall.rects[i], {720, 1280}))
            << tall.rects[i].x << "," << tall.rects[i].y << " " << tall.rects[i].width << "x"
            << tall.rects[i].height;
    }
    t.scene.setScreenSize({1280, 720});
    t.runner.step();
    const Layout back = layoutOf(t);
    // The match is exact, so the layout must follow from the window size alone: anything carried
    // over from the portrait size would show up here.
    EXPECT_EQ(back.camera, wide.camera);
    EXPECT_TRUE(sameRects(back.rects, wide.rects));
}

TEST(Consent, ShownUntilAcceptedAndHiddenByAnyStoredValue) {
    MenuTable t;
    EXPECT_TRUE(t.shown("ConsentDialog"));
    t.click("DialogButton1");  // reading the policy keeps the dialog
    EXPECT_EQ(t.device.opened, std::vector<std::string>{"https://example.org/privacy"});
    t.click("PolicyClose");  // no browser here: the policy was shown inside the game
    EXPECT_TRUE(t.shown("ConsentDialog"));
    EXPECT_FALSE(t.settings().has("HasConsent"));
    t.click("DialogButton2");
    EXPECT_FALSE(t.shown("ConsentDialog"));
    EXPECT_EQ(t.settings().getInt("HasConsent", 0), 1);
    MenuTable next("en", t.settingsFolder);
    EXPECT_FALSE(next.shown("ConsentDialog"));

    MenuTable zero;
    zero.settings().setInt("HasConsent", 0);
    MenuTable afterZero("en", zero.settingsFolder);
    EXPECT_FALSE(afterZero.shown("ConsentDialog"));
}

TEST(PrivacyButton, OpensThePolicyInTheBrowserOrInsideTheGame) {
    MenuTable t;
    t.click("DialogButton2");
    t.device.browserWorks = true;
    t.click("PrivacyButton");
    EXPECT_EQ(t.device.opened.size(), 1u);
    EXPECT_FALSE(t.shown("PrivacyPanel"));
    t.device.browserWorks = false;
    t.click("PrivacyButton");
    EXPECT_TRUE(t.shown("PrivacyPanel"));
    EXPECT_EQ(t.textOf("Address"), "The privacy policy is at: https://example.org/privacy");
    EXPECT_EQ(t.textOf("PolicyLine0"), "Varnel and your privacy");
    t.click("PrivacyPanel");  // reading it is no way out
    EXPECT_TRUE(t.shown("PrivacyPanel"));
    t.click("PolicyClose");
    EXPECT_FALSE(t.shown("PrivacyPanel"));
}

// The panel scrolls by the wheel and by dragging, within the page; Escape closes it and only
// it, and the screen below takes the next click at once.
TEST(PrivacyButton, ThePolicyPanelScrollsAndEscapeClosesIt) {
    MenuTable t;
    t.click("DialogButton1");
    auto& scroll = *t.object("PolicyText").getComponent<PolicyScroll>();
    const std::string top = t.textOf("PolicyLine2");
    t.scene.input().wheel(-1.0f);  // towards the user: further down the page
    t.runner.step();
    EXPECT_EQ(scroll.first(), 3u);
    EXPECT_NE(t.textOf("PolicyLine2"), top);
    t.scene.input().wheel(5.0f);
    t.runner.step();
    EXPECT_EQ(scroll.first(), 0u);
    EXPECT_EQ(t.textOf("PolicyLine2"), top);
    platform::Vec2 at;
    ASSERT_TRUE(t.runner.screenPointOf("PolicyText", at));
    t.runner.pressAt(at);
    t.runner.dragTo(at - platform::Vec2(0, 200));
    t.runner.releaseAt(at - platform::Vec2(0, 200));
    EXPECT_GT(scroll.first(), 3u);
    scroll.ScrollBy(100000);
    EXPECT_EQ(scroll.first() + scroll.rows.size(), scroll.lines.size());

    t.runner.pressKey(platform::Key::Escape);
    EXPECT_FALSE(t.shown("PrivacyPanel"));
    EXPECT_TRUE(t.shown("ConsentDialog"));
    t.click("DialogButton2");
    EXPECT_FALSE(t.shown("ConsentDialog"));
    t.click("OptionButton0");
    t.click("PrivacyButton");
    t.runner.pressKey(platform::Key::Escape);
    EXPECT_FALSE(t.shown("PrivacyPanel"));
    EXPECT_TRUE(t.shown("PlayButton"));  // the settings screen stayed
}

TEST(ClearInputField, ATouchEmptiesANameFieldOnlyInArabicScript) {
    for (const char* code : {"en", "ar", "fa", "de"}) {
        MenuTable t{code};
        t.click("DialogButton2");
        t.click("OptionButton0");
        // The text is set without touching the field, so the click that follows is the first touch
        // and its effect can be seen alone.
        field(t, "NameInput1").setText("Ada");
        t.click("NameInput1");
        // Arabic and Persian are the two codes here written in Arabic script. English and German
        // stand for the others and keep "Ada".
        const bool arabic = std::string(code) == "ar" || std::string(code) == "fa";
        EXPECT_EQ(field(t, "NameInput1").text(), arabic ? "" : "Ada") << code;
    }
}

}  // namespace
}  // namespace varnel::app::testing

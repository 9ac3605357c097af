// The varnel program from outside: options, scripts, and screenshots of the table compared
// with committed golden images (see tests/support/golden_image.hpp to refresh them).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/options.hpp"
#include "app/script.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/ui.hpp"
#include "platform/sdl/gl/picture.hpp"
#include "platform/services/local_service.hpp"
#include "tests/support/golden_image.hpp"
#include "tests/support/program_run.hpp"

namespace varnel::app {
namespace {

using varnel::testing::ProgramRun;

// A new empty folder of this name for this test process alone: other checkouts may run the same
// tests at the same time.
std::string ScratchFolder(const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

// Runs varnel with the offscreen drivers, after the shell commands `setUp`.
ProgramRun runVarnel(const std::string& arguments, const std::string& setUp = "") {
    return varnel::testing::runProgram(VARNEL_BINARY, arguments, {}, setUp);
}

TEST(Options, CommandLines) {
    std::string error;
    auto o = parseOptions({"--headless", "--fixed-step", "0.02", "--script", "s.txt"}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->headless);
    EXPECT_DOUBLE_EQ(o->fixedStep, 0.02);
    EXPECT_EQ(o->script, "s.txt");
    o = parseOptions({"--size", "640x360", "--screenshot", "a.png"}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->width, 640);
    EXPECT_EQ(o->screenshot, "a.png");
    EXPECT_TRUE(parseOptions({"--fixed-step", "0.0001"}, error));
    EXPECT_TRUE(parseOptions({"--fixed-step", "1"}, error));
    const std::vector<std::vector<std::string>> bad{{"--fixed-step"},
                                                    {"--fixed-step", "0"},
                                                    {"--fixed-step", "x"},
                                                    {"--fixed-step", "1e-300"},
                                                    {"--fixed-step", "0.00009"},
                                                    {"--fixed-step", "1.5"},
                                                    {"--script", ""},
                                                    {"--screenshot", ""},
                                                    {"--size", "10x10"},
                                                    {"--nope"},
                                                    {"-x"},
                                                    {"varnel://a", "-"},
                                                    {"--headless", "--screenshot", "a.png"}};
    for (const auto& args : bad) EXPECT_FALSE(parseOptions(args, error)) << args.back();
    EXPECT_FALSE(parseOptions({"-x"}, error));
    EXPECT_EQ(error, "unknown option \"-x\"");  // not taken as the launch address
    o = parseOptions({"varnel://join/ABC234"}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->launchAddress, "varnel://join/ABC234");
}

// What the programs were given is quoted with control bytes escaped and long tokens cut.
TEST(Options, MessagesQuoteWhatTheyWereGiven) {
    using namespace std::string_literals;
    std::string error;
    EXPECT_FALSE(parseOptions({"--\x1b]0;owned\x07"}, error));
    EXPECT_EQ(error, "unknown option \"--\\x1b]0;owned\\x07\"");
    EXPECT_FALSE(parseOptions({"--size",
                               "\xEF\xBB\xBF"
                               "640x360"},
                              error));
    EXPECT_EQ(error, "--size needs WIDTHxHEIGHT (64 to 8192 each), not \"\\u{feff}640x360\"");

    EXPECT_FALSE(parseScript("jump\0\x1b[2J\n"s, error));
    EXPECT_EQ(error, "line 1: unknown command \"jump\\0\\x1b[2J\"");
    EXPECT_FALSE(parseScript(std::string(10 * 1024 * 1024, 'j') + "\n", error));
    EXPECT_EQ(error,
              "line 1: unknown command \"" + std::string(256, 'j') + "\"... (10485504 more bytes)");
}

TEST(Configuration, DefaultsThenEnvironmentThenFlags) {
    std::string error;
    unsetenv("VARNEL_ADVERT_UNIT");
    setenv("VARNEL_LANG", "ar", 1);
    setenv("VARNEL_ADVERT_TEST_DEVICE_2", "00112233445566778899AABBCCDDEEFF", 1);
    auto config = configurationFromEnvironment(error);
    unsetenv("VARNEL_LANG");
    unsetenv("VARNEL_ADVERT_TEST_DEVICE_2");
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->language, "ar");
    EXPECT_EQ(config->advertTestDevices[1], "00112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(config->advertUnitId.find('/') != std::string::npos, true);
    EXPECT_EQ(privacyAddressOf(*config, "/opt/varnel/share/varnel"),
              "file:///opt/varnel/share/varnel/privacy/privacy.html");

    auto o = parseOptions({"--lang", "ja", "--advert-unit", "12/34"}, error, *config);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->config.language, "ja");  // the flag wins over the environment
    EXPECT_EQ(o->config.advertUnitId, "12/34");
    EXPECT_EQ(privacyAddressOf(o->config, "/srv/my data"),
              "file:///srv/my%20data/privacy/privacy.html");
    o = parseOptions({"--privacy-url", "https://example.org/privacy"}, error, *config);
    ASSERT_TRUE(o);
    EXPECT_EQ(privacyAddressOf(o->config, "/srv"), "https://example.org/privacy");
    o = parseOptions({"--services", "https://games.example.org", "--services-ca", "/dev/null"},
                     error, *config);
    EXPECT_FALSE(o) << "a CA file must be a file";
    o = parseOptions({"--services", "https://games.example.org", "--services-ca", __FILE__}, error,
                     *config);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->config.servicesAddress, "https://games.example.org");
    EXPECT_EQ(o->config.servicesCaFile, __FILE__);

    const std::vector<std::vector<std::string>> bad{{"--lang", "e n"},
                                                    {"--advert-unit", "12"},
                                                    {"--advert-unit", "a/1"},
                                                    {"--advert-test-device-1", "0011"},
                                                    {"--privacy-url", "ftp://x"},
                                                    {"--services", "ftp://x:1"},
                                                    {"--services-ca", "/no/such/file.pem"},
                                                    {"--lang"}};
    for (const auto& args : bad) EXPECT_FALSE(parseOptions(args, error, *config)) << args[0];
    setenv("VARNEL_ADVERT_TEST_DEVICE_1", "xyz", 1);
    EXPECT_FALSE(configurationFromEnvironment(error));
    unsetenv("VARNEL_ADVERT_TEST_DEVICE_1");
    EXPECT_EQ(error.rfind("VARNEL_ADVERT_TEST_DEVICE_1 needs 32 hexadecimal digits", 0), 0u)
        << error;
    for (const ConfigSetting& setting : configSettings()) {
        EXPECT_NE(usage().find(setting.flag), std::string::npos) << setting.flag;
        EXPECT_NE(usage().find(std::string("$") + setting.environment), std::string::npos);
    }
}

TEST(Script, MistakesNameTheirLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"wait\n", "line 1: wait needs"},
        {"# note\n\nframes 1.5\n", "line 3: frames needs"},
        {"jump a1\n", "line 1: unknown command \"jump\""},
        {"type Field\n", "line 1: type needs"},
        {"key Space\n", "line 1: key needs"},
        {"key LeftControl Space\n", "line 1: key needs"},
        {"drag e2\n", "line 1: drag needs two square names"},
        {"drag e2 e4 e5\n", "line 1: drag needs two square names"},
        {"quit now\n", "line 1: quit takes"},
        {"sleep -1\n", "line 1: sleep needs"},
        {"expect PlayButton\n", "line 1: expect needs"},
        {"expect PlayButton shown\n", "line 1: expect needs"},
        {"expect PlayButton active within\n", "line 1: expect needs"},
        {"expect board rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP\n", "line 1: expect board needs"},
        {"expect board rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR\n", "line 1: expect board"}};
    for (auto [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(parseScript(text, error)) << text;
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
    std::string error;
    auto commands = parseScript("type Player1Input Ada Lovelace\nlog hello there\n", error);
    ASSERT_TRUE(commands);
    EXPECT_EQ((*commands)[0].rest, "Ada Lovelace");
    EXPECT_EQ((*commands)[1].argument, "hello there");

    commands = parseScript("expect Label text two words within 2.5\nexpect Label text\n", error);
    ASSERT_TRUE(commands) << error;
    EXPECT_EQ((*commands)[0].rest, "two words");
    EXPECT_DOUBLE_EQ((*commands)[0].number, 2.5);
    EXPECT_EQ((*commands)[1].check, CheckKind::Text);
    EXPECT_EQ((*commands)[1].rest, "");  // an empty text can be expected too
}

// A scene with a shown panel holding a label, a hidden panel, and a clock the test moves.
struct CheckedScene {
    platform::Log log{nullptr};
    platform::Scene scene{&log};
    std::chrono::steady_clock::time_point now{};
    std::string placement = "8/8/8/8/8/8/8/8";
    platform::Text* label = nullptr;

    CheckedScene() {
        auto& panel = scene.createObject("Panel");
        label = &scene.createObject("Label", &panel).addComponent<platform::Text>();
        label->setText("Hello");
        scene.createObject("Hidden").setActive(false);
    }
    ScriptPlayer play(const std::string& text) {
        std::string error;
        auto commands = parseScript(text, error);
        EXPECT_TRUE(commands) << error;
        ScriptHooks hooks;
        hooks.boardPlacement = [this] { return placement; };
        hooks.now = [this] { return now; };
        return ScriptPlayer(commands.value_or(std::vector<ScriptCommand>{}), scene, hooks);
    }
};

TEST(Script, ChecksThatHoldLetTheScriptGoOn) {
    CheckedScene s;
    ScriptPlayer player = s.play(
        "expect Panel active\nexpect Hidden inactive\nexpect Label text Hello\n"
        "expect Panel text Hello\nexpect board 8/8/8/8/8/8/8/8\n");
    EXPECT_EQ(player.advance(0.1), ScriptPlayer::Status::Finished);
}

TEST(Script, AFailedCheckNamesItsLineAndWhatWasFound) {
    const std::pair<const char*, const char*> cases[] = {
        {"expect Hidden active", "it is inactive"},
        {"expect Panel inactive", "it is active"},
        {"expect Nothing inactive", "there is no object named \"Nothing\""},
        {"expect Label text Bye", "its text is \"Hello\""},
        {"expect Hidden text Hello", "it has no text"},
        {"expect board 8/8/8/8/8/8/8/K7", "the board is 8/8/8/8/8/8/8/8"}};
    for (auto [check, found] : cases) {
        CheckedScene s;
        ScriptPlayer player = s.play(std::string("log first\n") + check + "\n");
        EXPECT_EQ(player.advance(0.1), ScriptPlayer::Status::CheckFailed) << check;
        EXPECT_EQ(player.error(), std::string("line 2: check \"") + check + "\" failed: " + found);
    }
}

TEST(Script, WithinRetriesEveryFrameUntilItHoldsOrTheRealTimeIsUp) {
    CheckedScene s;
    ScriptPlayer player = s.play("expect Label text Bye within 2\nexpect Hidden active within 1\n");
    EXPECT_EQ(player.advance(0.1), ScriptPlayer::Status::Running);
    EXPECT_TRUE(player.waitingForRealTime());
    s.now += std::chrono::milliseconds(1500);  // game frames do not count, only real time
    EXPECT_EQ(player.advance(100), ScriptPlayer::Status::Running);
    s.label->setText("Bye");
    EXPECT_EQ(player.advance(0.1), ScriptPlayer::Status::Running);  // on to the second check
    s.now += std::chrono::milliseconds(999);
    EXPECT_EQ(player.advance(0.1), ScriptPlayer::Status::Running);
    s.now += std::chrono::milliseconds(1);
    EXPECT_EQ(player.advance(0.1), ScriptPlayer::Status::CheckFailed);
    EXPECT_EQ(player.error().rfind("line 2: check \"expect Hidden active within 1\" failed", 0), 0u)
        << player.error();
}

TEST(Script, KeysNamedTogetherAreAChordForOneFrame) {
    CheckedScene s;
    ScriptPlayer player = s.play("key LeftControl C\nkey LeftControl\nkey C\n");
    const platform::Input& input = s.scene.input();
    bool chords[3] = {};
    for (bool& chord : chords) {
        player.advance(0.1);
        s.scene.step(0.1);
        chord = input.controlChordPressed(platform::Key::C);
    }
    EXPECT_TRUE(chords[0]);
    EXPECT_FALSE(input.keyHeld(platform::Key::LeftControl));
    EXPECT_FALSE(chords[1] || chords[2]);  // one key at a time is no chord
}

TEST(Script, SleepWaitsForRealTimeWhateverTheFrameStep) {
    CheckedScene s;
    ScriptPlayer player = s.play("sleep 0.5\nlog awake\n");
    EXPECT_EQ(player.advance(10), ScriptPlayer::Status::Running);
    EXPECT_EQ(player.advance(10), ScriptPlayer::Status::Running);
    s.now += std::chrono::milliseconds(500);
    EXPECT_EQ(player.advance(0.1), ScriptPlayer::Status::Finished);
}

TEST(Program, HelpVersionAndBadOptions) {
    EXPECT_EQ(runVarnel("--help").exitCode, 0);
    const ProgramRun version = runVarnel("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output.rfind("varnel ", 0), 0u) << version.output;
    EXPECT_EQ(runVarnel("--bogus").exitCode, 2);
}

TEST(Program, HeadlessScriptErrorsStopWithTheLine) {
    const std::string script = ::testing::TempDir() + "bad.script";
    FILE* file = std::fopen(script.c_str(), "w");
    std::fputs("frames 1\ntouch z9\nquit\n", file);
    std::fclose(file);
    const ProgramRun run = runVarnel("--headless --script " + script);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("line 2: no active object named \"z9\""), std::string::npos)
        << run.output;
}

// Nothing to run is refused with exit code 2: a folder or an empty file given as the script,
// an empty file name, a step too short for a wait ever to end.
TEST(Program, ScriptsThatCannotRunAreRefused) {
    const std::string scratch = ScratchFolder("refused-scripts");
    const std::string folder = scratch + "/a-folder";
    std::filesystem::create_directories(folder);
    const std::string empty = scratch + "/empty.script";
    std::fclose(std::fopen(empty.c_str(), "w"));
    const std::string comments = scratch + "/comments.script";
    FILE* file = std::fopen(comments.c_str(), "w");
    std::fputs("# only a note\n\n", file);
    std::fclose(file);
    const std::string missing = scratch + "/missing.script";
    // One byte over the limit is refused before it is parsed, whatever it holds.
    const std::string large = scratch + "/large.script";
    std::string lines;
    while (lines.size() <= kScriptLimit) lines += "log a\n";
    std::ofstream(large, std::ios::binary) << lines.substr(0, kScriptLimit + 1);
    const std::pair<std::string, std::string> cases[] = {
        {"--headless --script " + folder, "cannot read script \"" + folder + "\": Is a directory"},
        {"--headless --script " + missing,
         "cannot read script \"" + missing + "\": No such file or directory"},
        {"--headless --script " + empty, "script \"" + empty + "\" has no commands"},
        {"--headless --script " + large,
         "cannot read script \"" + large + "\": larger than 1048576 bytes"},
        {"--headless --script " + comments, "script \"" + comments + "\" has no commands"},
        {"--headless --script ''", "--script needs a file name"},
        {"--headless --fixed-step 1e-300 --script " + comments,
         "--fixed-step needs seconds from 0.0001 to 1, not \"1e-300\""},
    };
    for (const auto& [arguments, message] : cases) {
        const ProgramRun run = runVarnel(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
    }
    std::filesystem::remove_all(scratch);
}

// A picture that cannot be written whole fails with the reason and exit code 1, and leaves
// nothing at the target: a full disk (here a file size limit), a symlink or a FIFO there.
TEST(Program, AScreenshotThatCannotBeWrittenFails) {
    namespace fs = std::filesystem;
    const fs::path folder = ScratchFolder("unwritable-shots");
    const fs::path elsewhere = folder / "elsewhere.png";
    fs::create_symlink(elsewhere, folder / "link.png");
    ASSERT_EQ(::mkfifo((folder / "fifo.png").c_str(), 0600), 0);
    struct Case {
        std::string file, setUp, reason;
        fs::file_type left;
    };
    const Case cases[] = {
        {"full.png", "trap '' XFSZ; ulimit -f 64; ", "File too large", fs::file_type::not_found},
        {"link.png", "", "not a regular file", fs::file_type::symlink},
        {"fifo.png", "", "not a regular file", fs::file_type::fifo},
    };
    for (const Case& c : cases) {
        const fs::path target = folder / c.file;
        const ProgramRun run = runVarnel("--screenshot " + target.string(), c.setUp);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("cannot write \"" + target.string() + "\": " + c.reason),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(run.output.find("saved"), std::string::npos) << run.output;
        EXPECT_EQ(fs::symlink_status(target).type(), c.left) << c.file;
    }
    EXPECT_FALSE(fs::exists(elsewhere));
    // No temporary file is left behind either: only the link and the FIFO remain.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    fs::remove_all(folder);
}

TEST(Program, AFailedCheckEndsTheRunWithExitCodeThree) {
    const std::string script = ::testing::TempDir() + "check.script";
    FILE* file = std::fopen(script.c_str(), "w");
    std::fputs(
        "frames 1\nexpect board rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR\n"
        "expect board 8/8/8/8/8/8/8/8 within 0.2\nquit\n",
        file);
    std::fclose(file);
    const ProgramRun run = runVarnel("--headless --script " + script);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.output.find("line 3: check \"expect board 8/8/8/8/8/8/8/8 within 0.2\" failed: "
                              "the board is rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"),
              std::string::npos)
        << run.output;
}

// A run that ends on a failed check still leaves its online match properly (the relay link says
// goodbye as the program winds down): the opponent is told at once that the player left. The
// service here lets a dropped player resume for ten minutes, so an opponent that only saw the
// connection drop would still be waiting when its check ends.
TEST(Program, AScriptThatFailsInAnOnlineMatchLeavesItForTheOpponent) {
    namespace ps = platform::services;
    ::setenv("VARNEL_SERVICES_RELAY_GRACE_MS", "600000", 1);
    ps::LocalService::Started outcome;
    std::string message;
    const auto service = ps::LocalService::start(VARNEL_SERVICES_BINARY, "127.0.0.1", 0,
                                                 std::chrono::seconds(10), outcome, message);
    ::unsetenv("VARNEL_SERVICES_RELAY_GRACE_MS");
    ASSERT_NE(service, nullptr) << message;
    const std::string scratch = ScratchFolder("failing-online-script");
    auto script = [&](const std::string& name, const std::string& name1, const std::string& text) {
        const std::string path = scratch + "/" + name + ".script";
        FILE* file = std::fopen(path.c_str(), "w");
        std::fputs(("frames 2\nclick DialogButton2\nclick OptionButton1\nclick OptionButton2\n"
                    "type NameInput1 " +
                    name1 + "\n" + text)
                       .c_str(),
                   file);
        std::fclose(file);
        return "--headless --fixed-step 0.002 --services " + service->address() + " --script " +
               path;
    };
    // The host opens the match and, once it is under way, fails a check; the other player joins
    // a moment later and waits to be told.
    const std::string host = script("host", "Alice",
                                    "click PlayButton\nexpect EmojiToggle active within 60\n"
                                    "wait 1\nexpect board 8/8/8/8/8/8/8/8\n");
    const std::string guest = script("guest", "Bob",
                                     "sleep 2\nclick PlayButton\n"
                                     "expect MessageBox active within 60\n"
                                     "expect MessageBox text Alice left the game\nquit\n");
    ProgramRun hostRun, guestRun;
    std::thread hostThread([&] { hostRun = runVarnel(host); });
    guestRun = runVarnel(guest);
    hostThread.join();
    EXPECT_EQ(hostRun.exitCode, 3) << hostRun.output;
    EXPECT_EQ(guestRun.exitCode, 0) << guestRun.output;
    std::filesystem::remove_all(scratch);
}

// Without --names, a quick start names the players in the interface's language: the first
// banner (the first "Text" in the scene) shows player 1's name once the match has begun.
TEST(Program, AQuickStartNamesThePlayersInTheLanguage) {
    const std::string script = ::testing::TempDir() + "names.script";
    FILE* file = std::fopen(script.c_str(), "w");
    std::fputs("expect Text text Spieler 1 within 20\nquit\n", file);
    std::fclose(file);
    const ProgramRun run =
        runVarnel("--headless --quick-start two-player --lang de --script " + script);
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// A name given on the command line is cut as the menu's name field cuts a typed one: at 20
// characters, keeping the accent that belongs to the 20th. A 100,000-character name used to
// leave the banner blank and take a gigabyte to draw.
TEST(Program, NamesFromTheCommandLineAreCutLikeTypedOnes) {
    const std::string kept = std::string(19, 'x') + "e\u0301";
    const std::string script = ::testing::TempDir() + "long-name.script";
    FILE* file = std::fopen(script.c_str(), "w");
    std::fputs(("expect Text text " + kept + " within 20\nquit\n").c_str(), file);
    std::fclose(file);
    const ProgramRun run = runVarnel("--headless --quick-start two-player --names '" + kept +
                                     std::string(100000, 'y') + "' Bo --script " + script);
    EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
}

// Runs varnel with the offscreen drivers, then the environment changed by `env` (env's words).
ProgramRun runVarnelWith(const std::string& env, const std::string& arguments) {
    return varnel::testing::runProgram("env " + env + " " VARNEL_BINARY, arguments);
}

// No window, or no OpenGL 3.3 or ES 3.0 for it: one message saying so and exit code 1, not a
// crash, and no game left running unseen. Without a display SDL would settle for its offscreen
// driver; only a hidden window (a screenshot) or one who asks for it may draw there.
TEST(Program, AWindowThatCannotOpenSaysWhyAndEnds) {
    const std::string shown = "--script " + ::testing::TempDir() + "one-frame.script";
    FILE* file = std::fopen((::testing::TempDir() + "one-frame.script").c_str(), "w");
    std::fputs("frames 1\nquit\n", file);
    std::fclose(file);
    const std::pair<std::string, std::string> cases[] = {
        {"SDL_VIDEODRIVER=nosuch", "video start-up failed: nosuch not available"},
        {"SDL_VIDEODRIVER=x11 DISPLAY=:no-such-display",
         "video start-up failed: x11 not available"},
        {"-u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY", "no display to show it on"},
        {"-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=", "no display to show it on"},
        {"MESA_GL_VERSION_OVERRIDE=2.1 MESA_GLES_VERSION_OVERRIDE=2.0",
         "no OpenGL 3.3 or ES 3.0 context"},
    };
    for (const auto& [env, reason] : cases) {
        const ProgramRun run = runVarnelWith(env, shown);
        EXPECT_EQ(run.exitCode, 1) << env << "\n" << run.output;
        EXPECT_NE(run.output.find("varnel: cannot open the game's window (" + reason),
                  std::string::npos)
            << env << "\n"
            << run.output;
    }
    // Drawn unseen when asked to, or for a screenshot.
    const ProgramRun asked = runVarnelWith("SDL_VIDEODRIVER=offscreen", shown);
    EXPECT_EQ(asked.exitCode, 0) << asked.output;
    const ProgramRun shot =
        runVarnelWith("-u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY",
                      "--screenshot " + ::testing::TempDir() + "no-display.png");
    EXPECT_EQ(shot.exitCode, 0) << shot.output;
}

// Without a sound device the game plays on silently and says so in one line of its own: the
// sound library's complaints are not printed on top of it.
TEST(Program, NoSoundIsOneLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"SDL_AUDIODRIVER=nosuch", "no audio, playing silently: "},
        {"SDL_AUDIODRIVER=alsa AUDIODEV=no-such-card", "no audio device, playing silently: "},
    };
    for (const auto& [env, line] : cases) {
        const ProgramRun run =
            runVarnelWith(env, "--screenshot " + ::testing::TempDir() + "silent.png");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const auto at = run.output.find(line);
        EXPECT_NE(at, std::string::npos) << env << "\n" << run.output;
        EXPECT_EQ(run.output.find(line, at + 1), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("ALSA lib"), std::string::npos) << run.output;
    }
}

TEST(Screenshot, FirstStartShowsTheConsentDialogOverTheTable) {
    const ProgramRun run = runVarnel("--screenshot first_start.png");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto picture = platform::sdl::readPng("first_start.png");
    ASSERT_EQ(picture.width, 1280);
    EXPECT_EQ(varnel::testing::compareWithGolden(picture, VARNEL_TEST_GOLDEN "/first_start.png"),
              "");
}

TEST(Screenshot, OpenGlEsDrawsTheSamePicture) {
    const ProgramRun run = runVarnel("--gles --screenshot first_start_es.png");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("OpenGL ES"), std::string::npos) << run.output;
    EXPECT_EQ(varnel::testing::compareWithGolden(platform::sdl::readPng("first_start_es.png"),
                                                 VARNEL_TEST_GOLDEN "/first_start.png"),
              "");
}

}  // namespace
}  // namespace varnel::app

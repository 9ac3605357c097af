// The settings file as the game uses it: two windows on one device, a file-size limit, a
// device without a home folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.hpp"
#include "platform/core/settings.hpp"
#include "tests/support/program_run.hpp"

namespace varnel::app {
namespace {

namespace fs = std::filesystem;
using varnel::testing::ProgramRun;

// A folder of this test process alone, holding a settings folder with the consent given.
class SettingsProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::path(::testing::TempDir()) /
                  ("varnel-settings-program-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "config" / "varnel");
        write("config/varnel/settings.txt", "varnel-settings 1\ni\tHasConsent\t1\n");
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / name, std::ios::binary) << text;
        return (folder_ / name).string();
    }
    std::string environment() const {
        return "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "
               "VARNEL_SERVICES=http://127.0.0.1:9 XDG_CONFIG_HOME='" +
               (folder_ / "config").string() + "' ";
    }
    // Runs a shell command, its output and errors together.
    static ProgramRun shell(const std::string& command) {
        ProgramRun run;
        FILE* pipe = ::popen(("(" + command + ") 2>&1").c_str(), "r");
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
        const int status = ::pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }
    platform::Settings stored() {
        static platform::Log log{nullptr};
        return platform::Settings(folder_ / "config" / "varnel", log);
    }

    fs::path folder_;
};

// Window A reads the settings, window B then sets the difficulty and ends, and only then does A
// switch the sound off: the file keeps both. A is held between reading and saving with SIGSTOP
// once its log says it has read them (its script sleeps there, so the stop is in time).
TEST_F(SettingsProgramTest, TwoWindowsKeepEachOthersChanges) {
    const std::string a =
        write("a.script", "log window a is ready\nsleep 2\nclick AudioButton\nquit\n");
    const std::string b = write("b.script", "click OptionButton0\nclick DifficultyButton0\nquit\n");
    const std::string game = environment() + VARNEL_BINARY " --headless --fixed-step 0.02 ";
    const std::string log = (folder_ / "a.log").string();
    const ProgramRun run = shell(game + "--script " + a + " >" + log + " 2>&1 & a=$!\n" +
                                 "i=0; until grep -q 'window a is ready' " + log +
                                 "; do\n"
                                 "  i=$((i + 1)); [ $i -lt 12000 ] || { kill $a; echo 'window a "
                                 "never got ready'; exit 9; }\n"
                                 "  sleep 0.01\n"
                                 "done\n"
                                 "kill -STOP $a\n" +
                                 game + "--script " + b +
                                 "; b=$?\n"
                                 "kill -CONT $a; wait $a; echo \"a $? b $b\"; cat " +
                                 log);
    EXPECT_NE(run.output.find("a 0 b 0"), std::string::npos) << run.output;
    const platform::Settings settings = stored();
    EXPECT_EQ(settings.getInt("Difficulty", -1), 0) << run.output;
    EXPECT_EQ(settings.getInt("AudioOn", -1), 0) << run.output;
    EXPECT_EQ(settings.getInt("HasConsent", -1), 1);
}

// Under a file-size limit a save fails like one to a full disk: the game says so and plays on,
// the file stays as it was and no temporary file is left.
TEST_F(SettingsProgramTest, AFileSizeLimitFailsSavesWithoutEndingTheGame) {
    const std::string script = write("sound.script", "click AudioButton\nquit\n");
    const ProgramRun run =
        shell("ulimit -f 0; " + environment() + VARNEL_BINARY " --headless --script " + script);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("could not be saved"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("File too large"), std::string::npos) << run.output;
    EXPECT_FALSE(stored().has("AudioOn"));
    for (const auto& entry : fs::directory_iterator(folder_ / "config" / "varnel"))
        EXPECT_EQ(entry.path().filename(), "settings.txt");
}

// With neither HOME nor XDG_CONFIG_HOME the game has no folder of the player's own: it says so
// and writes nothing into the folder it was started in.
TEST_F(SettingsProgramTest, WithoutAHomeNothingIsSaved) {
    const std::string script = write("sound.script", "click DialogButton2\nquit\n");
    fs::create_directories(folder_ / "started-here");
    const ProgramRun run =
        shell("cd '" + (folder_ / "started-here").string() + "' && " + environment() +
              "env -u HOME -u XDG_CONFIG_HOME " VARNEL_BINARY " --headless --script " + script);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Settings have no folder (neither XDG_CONFIG_HOME nor HOME is set)"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(fs::is_empty(folder_ / "started-here"));
}

}  // namespace
}  // namespace varnel::app

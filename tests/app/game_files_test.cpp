// The game's files as a player's machine may hold them: one settings file for two windows, a
// file-size limit, no home folder, data files that cannot be read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/data_files.hpp"
#include "platform/core/log.hpp"
#include "platform/core/settings.hpp"
#include "tests/support/program_run.hpp"

namespace varnel::app {
namespace {

namespace fs = std::filesystem;
using varnel::testing::ProgramRun;

// A folder of this test process alone, holding a settings folder with the consent given.
class GameFilesTest : public ::testing::Test {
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
               (folder_ / "config").string() + "' XDG_CACHE_HOME='" + (folder_ / "cache").string() +
               "' ";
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
TEST_F(GameFilesTest, TwoWindowsKeepEachOthersChanges) {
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
TEST_F(GameFilesTest, AFileSizeLimitFailsSavesWithoutEndingTheGame) {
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
TEST_F(GameFilesTest, WithoutAHomeNothingIsSaved) {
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

// A data file that cannot be read as a file (a read error, a FIFO) is named with the reason:
// the game goes on without it (the window's icon; another language, in English) or, without
// English, stops with one line; it neither crashes nor hangs.
TEST_F(GameFilesTest, DataFilesThatCannotBeReadAreNamedWithTheReason) {
    const fs::path data = folder_ / "data";
    const fs::path shipped = platform::DataFiles::defaultFolder();
    const auto fifo = [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); };
    const auto readError = [](const fs::path& p) { fs::create_symlink("/proc/self/mem", p); };
    const std::string quit = write("quit.script", "frames 2\nquit\n");
    struct Case {
        std::string file, arguments;
        std::function<void(const fs::path&)> make;
        int exitCode;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"languages/en",
         "--headless --script " + quit,
         readError,
         1,
         {"languages/en cannot be read (Input/output error)",
          "varnel: the interface has no texts: languages/en in the data folder"}},
        {"languages/de",
         "--headless --lang de --script " + quit,
         fifo,
         0,
         {"languages/de cannot be read (not a regular file)", "using en instead of de"}},
        {"icons/varnel-64.png",
         "--screenshot " + (folder_ / "shot.png").string(),
         fifo,
         0,
         {"the window's icon \"" + (data / "icons/varnel-64.png").string() +
          "\" cannot be read (not a regular file)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The shipped data, each file linked, with one of them replaced.
        fs::remove_all(data);
        for (const char* part : {"languages", "icons", "privacy"}) {
            fs::create_directories(data / part);
            for (const auto& entry : fs::directory_iterator(shipped / part))
                fs::create_symlink(entry.path(), data / part / entry.path().filename());
        }
        fs::remove(data / c.file);
        c.make(data / c.file);
        const ProgramRun run = shell("VARNEL_DATA_DIR='" + data.string() + "' " + environment() +
                                     "timeout 120 " VARNEL_BINARY " " + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        for (const std::string& line : c.lines)
            EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    }
}

}  // namespace
}  // namespace varnel::app

#include "platform/core/settings.hpp"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/core/atomic_file.hpp"
#include "platform/core/log.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep test programs that run side by side out of each
        // other's folders.
        folder = fs::temp_directory_path() /
                 ("varnel-settings-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        // An aborted run with the same process id may have left files here, which the store would
        // load.
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Writes the bytes exactly as given, without the store's escaping or its rename step, so that
    // a test can plant a broken file. The stream is a temporary that closes at the end of its
    // statement, so the contents are complete before a Settings opens them.
    void writeRaw(std::string_view contents) {
        fs::create_directories(folder);
        std::ofstream(folder / "settings.txt", std::ios::binary) << contents;
    }

    fs::path folder;
    Log log{nullptr};
};

// An empty optional compares unequal to any string, so a check for expected contents also fails
// when there is nothing to compare.
std::optional<std::string> Contents(const fs::path& path) {
    std::string error;
    return readFile(path, error);
}

// Runs `body` in a child process that permission bits bind: as the user "nobody" when the tests
// run as root, whom they do not. Returns body's result (0 when all went as expected).
int RunUnprivileged(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The user id goes last: once it is given up, the process may no longer change its groups.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            // A code apart from the 1 and 2 that the bodies return, so a failed switch of user is
            // not taken for a failed check.
            std::_Exit(100);
        }
        // _Exit ends the child here without destructors or exit handlers. Otherwise it would go on
        // through the rest of the test program and remove the parent's folder in TearDown.
        std::_Exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Exit codes lie in 0..255, so -1 can only mean that the child did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A header line, then one record per line: kind, key and value with tabs between them. The kind is
// i for an integer and t for a text.
constexpr std::string_view kGoodFile = "varnel-settings 1\ni\tDifficulty\t3\n";

TEST_F(SettingsTest, GetSetDeleteOfIntegersAndTexts) {
    Settings s(folder, log);
    EXPECT_FALSE(s.has("Difficulty"));
    EXPECT_EQ(s.getInt("Difficulty", 2), 2);
    EXPECT_EQ(s.getText("Player1Name"), "");
    s.setInt("Difficulty", 3);
    s.setText("Player1Name", "Ada");
    EXPECT_TRUE(s.has("Difficulty"));
    EXPECT_EQ(s.getInt("Difficulty", 2), 3);
    EXPECT_EQ(s.getText("Player1Name", "x"), "Ada");
    // A value of the other kind reads as the fallback.
    EXPECT_EQ(s.getInt("Player1Name", -1), -1);
    EXPECT_EQ(s.getText("Difficulty", "none"), "none");
    s.setText("Difficulty", "hard");  // a key may change kind
    EXPECT_EQ(s.getText("Difficulty"), "hard");
    s.remove("Player1Name");
    // Removing a key that is not there does no harm and does not count as a failed save below.
    s.remove("absent");
    EXPECT_FALSE(s.has("Player1Name"));
    EXPECT_TRUE(s.lastSaveSucceeded());
}

TEST_F(SettingsTest, EverythingRoundTripsThroughTheFile) {
    // Keys and values hold the format's own separators, tab and newline, and the backslash that
    // escapes them. A backslash followed by a t must come back as two characters, not as a tab.
    // The explicit lengths keep the embedded zero bytes, at which a plain literal would end.
    const std::pair<std::string, std::string> texts[] = {
        {"Player1Name", "Ada"},
        {"empty", ""},
        {"Player2Name", "محمد"},
        {"名前", "日本語のテキスト"},
        {"tabs\tand\nlines\r", "back\\slash \\t not an escape\n"},
        {std::string("nul\0key", 7), std::string("a\0b", 3)},
        {"emoji 😀", "  spaces kept  "},
    };
    const std::pair<std::string, std::int32_t> ints[] = {
        {"AudioOn", 1}, {"zero", 0}, {"min", INT32_MIN}, {"max", INT32_MAX}, {"HasConsent", -7}};
    {
        // This store is gone before the next one opens, so what is read back comes from the file.
        Settings s(folder, log);
        for (const auto& [k, v] : texts) s.setText(k, v);
        for (const auto& [k, v] : ints) s.setInt(k, v);
    }
    Settings again(folder, log);
    // The fallbacks "?" and 12345 are not among the stored values, so a lost key shows up as a
    // mismatch.
    for (const auto& [k, v] : texts) EXPECT_EQ(again.getText(k, "?"), v) << k;
    for (const auto& [k, v] : ints) EXPECT_EQ(again.getInt(k, 12345), v) << k;
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SettingsTest, ACorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    // The cases break the header, the number, the escape, the kind, the closing newline and the
    // 32-bit range in turn. The fifth would pass as a valid 2 if the missing newline went
    // unnoticed.
    const std::string_view corrupt[] = {
        "garbage",
        "varnel-settings 1\ni\tDifficulty\tthree\n",
        "varnel-settings 1\nt\tkey\tbad escape \\q\n",
        "varnel-settings 1\nx\tkey\tvalue\n",
        "varnel-settings 1\ni\tDifficulty\t2",  // cut off mid-line
        "varnel-settings 1\ni\tbig\t99999999999\n",
    };
    for (std::string_view contents : corrupt) {
        SCOPED_TRACE(contents);
        // A .corrupt file left from the previous pass would push this one to the name .corrupt.2,
        // and an old log line would satisfy the check for the message.
        fs::remove_all(folder);
        log.clear();
        writeRaw(contents);
        Settings s(folder, log);
        EXPECT_FALSE(s.has("Difficulty"));
        EXPECT_EQ(Contents(folder / "settings.txt.corrupt"), std::string(contents));
        EXPECT_FALSE(fs::exists(folder / "settings.txt"));
        EXPECT_TRUE(log.contains("is corrupt"));
        s.setInt("Difficulty", 1);  // and the store works again
        // The first store is still alive here, so the value must have been written by setInt
        // itself and not on destruction.
        EXPECT_EQ(Settings(folder, log).getInt("Difficulty"), 1);
    }
}

TEST_F(SettingsTest, EveryCorruptFileIsKept) {
    const std::string_view corrupt[] = {"first", "second", "third"};
    for (std::string_view contents : corrupt) {
        writeRaw(contents);
        // Building the store is enough to move the file aside. If it stayed, the next writeRaw
        // would overwrite it.
        Settings s(folder, log);
    }
    EXPECT_EQ(Contents(folder / "settings.txt.corrupt"), "first");
    EXPECT_EQ(Contents(folder / "settings.txt.corrupt.2"), "second");
    EXPECT_EQ(Contents(folder / "settings.txt.corrupt.3"), "third");
    EXPECT_TRUE(log.contains("moved to \"" + (folder / "settings.txt.corrupt.3").string() + "\""));
}

// A folder, a FIFO (which would block a plain read) or a symlink where the file should be is
// refused and left alone; the store runs in memory.
TEST_F(SettingsTest, SomethingElseInPlaceOfTheFileIsLeftAlone) {
    const std::function<void(const fs::path&)> makers[] = {
        [](const fs::path& p) { fs::create_directories(p); },
        [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
        [this](const fs::path& p) {
            // The target is a good file, so a store that followed the link would load it without
            // complaint. This case has to come last: each pass removes the folder, and the target
            // is checked after the loop.
            std::ofstream(folder / "elsewhere", std::ios::binary) << kGoodFile;
            fs::create_symlink(folder / "elsewhere", p);
        },
    };
    for (const auto& make : makers) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        log.clear();
        const fs::path file = folder / "settings.txt";
        make(file);
        // symlink_status describes the link itself, where status would report the regular file
        // behind it.
        const fs::file_type type = fs::symlink_status(file).type();
        Settings s(folder, log);
        EXPECT_TRUE(log.contains("is not a regular file")) << int(type);
        s.setText("Player1Name", "Ada");
        EXPECT_EQ(s.getText("Player1Name"), "Ada");
        EXPECT_FALSE(s.lastSaveSucceeded());
        EXPECT_EQ(fs::symlink_status(file).type(), type);
        EXPECT_FALSE(fs::exists(folder / "settings.txt.corrupt"));
    }
    EXPECT_EQ(Contents(folder / "elsewhere"), std::string(kGoodFile));
}

// A good file the game may not read is not corrupt: it stays, untouched, and the store starts
// empty in memory.
TEST_F(SettingsTest, AnUnreadableFileIsLeftInPlace) {
    writeRaw(kGoodFile);
    // With the folder open to everyone, the other user can enter it and create files, so only the
    // bits of the file itself stand in the way.
    fs::permissions(folder, fs::perms::all);
    fs::permissions(folder / "settings.txt", fs::perms::none);
    EXPECT_EQ(
        RunUnprivileged([this] {
            // The child checks a log of its own, because lines logged there do not reach the
            // parent. Result 1 means a wrong start, 2 a wrong state after setInt.
            Log childLog{nullptr};
            Settings s(folder, childLog);
            if (s.has("Difficulty") || !childLog.contains("cannot be read (Permission denied)"))
                return 1;
            s.setInt("Difficulty", 1);
            return s.getInt("Difficulty") == 1 && !s.lastSaveSucceeded() ? 0 : 2;
        }),
        0);
    EXPECT_EQ(Contents(folder / "settings.txt"), std::string(kGoodFile));
    EXPECT_FALSE(fs::exists(folder / "settings.txt.corrupt"));
}

// A good file the game may read but not write is used, and never overwritten.
TEST_F(SettingsTest, AReadOnlyFileIsReadButNotOverwritten) {
    writeRaw(kGoodFile);
    // Renaming over a file needs write permission on the folder, not on the file. In a folder open
    // to all the replacement would succeed, so the store has to respect the read-only bits itself.
    fs::permissions(folder, fs::perms::all);
    fs::permissions(folder / "settings.txt",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(RunUnprivileged([this] {
                  Log childLog{nullptr};
                  Settings s(folder, childLog);
                  if (s.getInt("Difficulty") != 3 || !childLog.contains("cannot be written"))
                      return 1;
                  s.setInt("Difficulty", 1);
                  return s.getInt("Difficulty") == 1 && !s.lastSaveSucceeded() ? 0 : 2;
              }),
              0);
    EXPECT_EQ(Contents(folder / "settings.txt"), std::string(kGoodFile));
}

TEST_F(SettingsTest, AFolderTheGameCannotEnterIsLogged) {
    writeRaw(kGoodFile);
    // Without the right to enter the folder, a lookup fails with a permission error, which must
    // not pass silently for a first run with no file yet.
    fs::permissions(folder, fs::perms::none);
    EXPECT_EQ(RunUnprivileged([this] {
                  Log childLog{nullptr};
                  Settings s(folder, childLog);
                  return !s.has("Difficulty") && childLog.contains("cannot be entered") ? 0 : 1;
              }),
              0);
    // Entry is needed again to read the file below and to delete it in TearDown.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(Contents(folder / "settings.txt"), std::string(kGoodFile));
}

// EXPECT_EXIT runs its block in a child process, so _Exit ends only that child, while the files it
// wrote stay in the shared folder for the next store.
TEST_F(SettingsTest, ACrashBetweenWritingAndRenamingKeepsThePreviousContents) {
    {
        Settings s(folder, log);
        s.setText("Player1Name", "Old");
    }
    // The child process dies right before the rename, as a crash or power cut would leave it.
    EXPECT_EXIT(
        {
            Settings s(folder, log);
            s.setBeforeRenameForTesting([] { std::_Exit(3); });
            s.setText("Player1Name", "New");
        },
        testing::ExitedWithCode(3), "");
    Settings after(folder, log);
    EXPECT_EQ(after.getText("Player1Name"), "Old");
    EXPECT_TRUE(log.lines().empty());
    after.setText("Player1Name", "New");  // the stale temporary file is simply replaced
    EXPECT_EQ(Settings(folder, log).getText("Player1Name"), "New");
}

TEST_F(SettingsTest, AFailedSaveIsReported) {
    fs::create_directories(folder.parent_path());
    // A regular file at this path makes it impossible to create the folder even for root, so no
    // change of user is needed.
    std::ofstream(folder) << "a file where the folder should be";
    Settings s(folder, log);
    s.setInt("AudioOn", 0);
    EXPECT_FALSE(s.lastSaveSucceeded());
    EXPECT_EQ(s.getInt("AudioOn", 1), 0);  // the value is still there for this run
    EXPECT_TRUE(log.contains("could not be saved"));
    fs::remove(folder);
}

// Two games on one device share the file: each save writes its own changes onto what the
// file holds at that moment, so one window never undoes what the other set or removed.
TEST_F(SettingsTest, TwoStoresOnOneFileKeepEachOthersChanges) {
    writeRaw("varnel-settings 1\ni\tDifficulty\t3\nt\tPlayer1Name\tAda\n");
    Settings a(folder, log), b(folder, log);
    b.setInt("Difficulty", 0);
    b.remove("Player1Name");
    a.setInt("AudioOn", 0);
    EXPECT_EQ(a.getInt("Difficulty"), 0);  // a saw the file as it merged
    b.setText("Player2Name", "Bo");
    const Settings after(folder, log);
    EXPECT_EQ(after.getInt("Difficulty", -1), 0);
    EXPECT_EQ(after.getInt("AudioOn", -1), 0);
    EXPECT_FALSE(after.has("Player1Name"));
    EXPECT_EQ(after.getText("Player2Name"), "Bo");
    EXPECT_TRUE(a.lastSaveSucceeded() && b.lastSaveSucceeded());
}

// Saves at the same moment from two stores (threads here, processes in the game's tests) all
// reach the disk, and each key ends with its store's last value.
TEST_F(SettingsTest, SavesAtTheSameMomentAllSucceed) {
    constexpr int kSaves = 60;
    std::array<int, 2> failed{};
    std::array<std::thread, 2> writers;
    for (int w = 0; w < 2; ++w) {
        writers[w] = std::thread([this, w, &failed] {
            Log own{nullptr};
            Settings s(folder, own);
            for (int i = 1; i <= kSaves; ++i) {
                s.setInt("Writer" + std::to_string(w), i);
                failed[w] += s.lastSaveSucceeded() ? 0 : 1;
            }
        });
    }
    for (std::thread& writer : writers) writer.join();
    EXPECT_EQ(failed, (std::array<int, 2>{0, 0}));
    const Settings after(folder, log);
    EXPECT_EQ(after.getInt("Writer0"), kSaves);
    EXPECT_EQ(after.getInt("Writer1"), kSaves);
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename(), "settings.txt");  // no temporary file is left
}

// Whatever a crash or a stranger left under a temporary name does not stop later saves.
TEST_F(SettingsTest, LeftoverTemporaryFilesOfAnyKindDoNotBlockSaves) {
    const std::function<void(const fs::path&)> makers[] = {
        [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
        [](const fs::path& p) { fs::create_directories(p / "inside"); },
        [](const fs::path& p) { fs::create_symlink("/nonexistent/elsewhere", p); },
        [](const fs::path& p) { std::ofstream(p, std::ios::binary) << "half a file"; },
    };
    for (const auto& make : makers) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        make(folder / "settings.txt.tmp");
        Settings s(folder, log);
        s.setInt("Difficulty", 1);
        EXPECT_TRUE(s.lastSaveSucceeded());
        EXPECT_EQ(Settings(folder, log).getInt("Difficulty"), 1);
    }
}

// A file-size limit fails the save like a full disk (the program ignores SIGXFSZ): reported,
// the old file kept, no temporary file left.
TEST_F(SettingsTest, AFileSizeLimitFailsTheSaveAndLeavesNothingBehind) {
    writeRaw(kGoodFile);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 10;
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            ::setrlimit(RLIMIT_FSIZE, &limit);
            Log childLog{nullptr};
            Settings s(folder, childLog);
            s.setText("Player1Name", "a name longer than the limit");
            const bool reported = childLog.contains("File too large: the file-size limit");
            std::_Exit(!s.lastSaveSucceeded() && reported ? 7 : 1);
        },
        testing::ExitedWithCode(7), "");
    EXPECT_EQ(Contents(folder / "settings.txt"), std::string(kGoodFile));
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename(), "settings.txt");
}

TEST_F(SettingsTest, DefaultFolderFollowsXdgConfigHome) {
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string keep = savedXdg != nullptr ? savedXdg : "";
    ::setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(Settings::defaultFolder(), fs::path("/somewhere/config/varnel"));
    ::unsetenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome != nullptr ? savedHome : "";
    ::setenv("HOME", "/home/player", 1);
    EXPECT_EQ(Settings::defaultFolder(), fs::path("/home/player/.config/varnel"));
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);  // only an absolute path counts
    EXPECT_EQ(Settings::defaultFolder(), fs::path("/home/player/.config/varnel"));
    // With neither, there is no folder of the player's own: the store says so and keeps to
    // memory rather than writing into whatever folder the game was started in.
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    EXPECT_EQ(Settings::defaultFolder(), fs::path());
    const fs::path started = fs::current_path();
    fs::create_directories(folder);
    fs::current_path(folder);
    {
        Settings s(Settings::defaultFolder(), log);
        s.setInt("Difficulty", 1);
        EXPECT_EQ(s.getInt("Difficulty"), 1);
        EXPECT_FALSE(s.lastSaveSucceeded());
    }
    fs::current_path(started);
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_TRUE(log.contains("neither XDG_CONFIG_HOME nor HOME is set"));
    if (savedXdg != nullptr) ::setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    if (savedHome != nullptr) ::setenv("HOME", home.c_str(), 1);
}

}  // namespace
}  // namespace platform

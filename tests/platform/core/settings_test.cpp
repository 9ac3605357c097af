#include "platform/core/settings.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/atomic_file.hpp"
#include "platform/core/log.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("varnel-settings-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    void writeRaw(std::string_view contents) {
        fs::create_directories(folder);
        std::ofstream(folder / "settings.txt", std::ios::binary) << contents;
    }

    fs::path folder;
    Log log{nullptr};
};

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
    s.remove("absent");
    EXPECT_FALSE(s.has("Player1Name"));
    EXPECT_TRUE(s.lastSaveSucceeded());
}

TEST_F(SettingsTest, EverythingRoundTripsThroughTheFile) {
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
        Settings s(folder, log);
        for (const auto& [k, v] : texts) s.setText(k, v);
        for (const auto& [k, v] : ints) s.setInt(k, v);
    }
    Settings again(folder, log);
    for (const auto& [k, v] : texts) EXPECT_EQ(again.getText(k, "?"), v) << k;
    for (const auto& [k, v] : ints) EXPECT_EQ(again.getInt(k, 12345), v) << k;
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SettingsTest, ACorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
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
        fs::remove_all(folder);
        log.clear();
        writeRaw(contents);
        Settings s(folder, log);
        EXPECT_FALSE(s.has("Difficulty"));
        EXPECT_EQ(readFile(folder / "settings.txt.corrupt"), std::string(contents));
        EXPECT_FALSE(fs::exists(folder / "settings.txt"));
        EXPECT_TRUE(log.contains("could not be read"));
        s.setInt("Difficulty", 1);  // and the store works again
        EXPECT_EQ(Settings(folder, log).getInt("Difficulty"), 1);
    }
}

TEST_F(SettingsTest, AnUnreadableFileIsMovedAsideToo) {
    fs::create_directories(folder / "settings.txt");  // a folder where the file should be
    Settings s(folder, log);
    EXPECT_TRUE(log.contains("could not be read"));
    EXPECT_TRUE(fs::is_directory(folder / "settings.txt.corrupt"));
    s.setText("Player1Name", "Ada");
    EXPECT_TRUE(s.lastSaveSucceeded());
    EXPECT_EQ(Settings(folder, log).getText("Player1Name"), "Ada");
}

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
    std::ofstream(folder) << "a file where the folder should be";
    Settings s(folder, log);
    s.setInt("AudioOn", 0);
    EXPECT_FALSE(s.lastSaveSucceeded());
    EXPECT_EQ(s.getInt("AudioOn", 1), 0);  // the value is still there for this run
    EXPECT_TRUE(log.contains("could not be saved"));
    fs::remove(folder);
}

TEST_F(SettingsTest, DefaultFolderFollowsXdgConfigHome) {
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string keep = savedXdg != nullptr ? savedXdg : "";
    ::setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(Settings::defaultFolder(), fs::path("/somewhere/config/varnel"));
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", "/home/player", 1);
    EXPECT_EQ(Settings::defaultFolder(), fs::path("/home/player/.config/varnel"));
    if (savedXdg != nullptr) ::setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
}

}  // namespace
}  // namespace platform

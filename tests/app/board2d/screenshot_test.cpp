// Pictures of the flat board, rendered by the program itself under the offscreen driver: the
// menu, the start position, a capture seen from Black after a flip, the game-over panel in a
// wide and a phone-shaped window, and the board in a phone-shaped window.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "platform/sdl/gl/picture.hpp"
#include "tests/support/golden_image.hpp"

namespace {

int RunBoardScript(const std::string& script, const char* size, std::string& output) {
    // The pictures the game keeps between runs go to the test's own folder.
    const std::string command =
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "
        "XDG_CACHE_HOME='" +
        ::testing::TempDir() +
        "varnel-board2d-cache' " VARNEL_BINARY " --board2d --fixed-step 0.05 --size " +
        std::string(size) + " --script " + VARNEL_BOARD2D_DATA + "/" + script + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `name` serves twice: relative to the working directory it is the fresh picture, under the golden
// folder the expected one.
void ExpectLikeGolden(const char* name) {
    EXPECT_EQ(varnel::testing::compareWithGolden(platform::sdl::readPng(name),
                                                 std::string(VARNEL_BOARD2D_GOLDEN) + "/" + name),
              "")
        << name;
}

TEST(Board2dScreenshot, Menu) {
    std::string output;
    // A failed run ends the test here, so pictures left by an earlier run are not compared.
    ASSERT_EQ(RunBoardScript("menu.script", "640x360", output), 0) << output;
    ExpectLikeGolden("board2d_menu.png");
    ExpectLikeGolden("board2d_menu_two_humans.png");
}

TEST(Board2dScreenshot, StartPositionThenACaptureAndAFlip) {
    std::string output;
    ASSERT_EQ(RunBoardScript("capture_and_flip.script", "640x360", output), 0) << output;
    ExpectLikeGolden("board2d_start.png");
    ExpectLikeGolden("board2d_capture_flipped.png");
}

TEST(Board2dScreenshot, GameOverPanel) {
    std::string output;
    ASSERT_EQ(RunBoardScript("game_over.script", "640x360", output), 0) << output;
    ExpectLikeGolden("board2d_game_over.png");
}

TEST(Board2dScreenshot, GameOverPanelOverTheBoardInATallWindow) {
    std::string output;
    ASSERT_EQ(RunBoardScript("game_over_tall.script", "360x640", output), 0) << output;
    ExpectLikeGolden("board2d_game_over_tall.png");
}

TEST(Board2dScreenshot, TallWindow) {
    std::string output;
    ASSERT_EQ(RunBoardScript("tall.script", "360x640", output), 0) << output;
    ExpectLikeGolden("board2d_tall.png");
}

}  // namespace

// Pictures of the match: an arm carrying a piece, the checkmate celebration, the promotion
// buttons. Rendered by the program itself under the offscreen driver.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "platform/sdl/gl/picture.hpp"
#include "tests/support/golden_image.hpp"
#include "tests/support/program_run.hpp"

namespace {

// Runs a two-player quick start with a script in a window of `size`; returns the exit code,
// output in `output`.
int RunMatchScript(const std::string& script, std::string& output,
                   const std::string& size = "640x360") {
    const varnel::testing::ProgramRun run = varnel::testing::runProgram(
        VARNEL_BINARY, "--quick-start two-player --names Ada Bo --fixed-step 0.08 --size " + size +
                           " --script " + std::string(VARNEL_MATCH_DATA) + "/" + script);
    output = run.output;
    return run.exitCode;
}

// Compares the picture `name` with its golden picture `golden` (by default of the same name).
void ExpectLikeGolden(const std::string& name, std::string golden = {}) {
    if (golden.empty()) golden = name;
    EXPECT_EQ(varnel::testing::compareWithGolden(platform::sdl::readPng(name),
                                                 std::string(VARNEL_MATCH_GOLDEN) + "/" + golden),
              "")
        << golden;
}

TEST(MatchScreenshot, ArmCarryingAPieceAndTheCheckmateCelebration) {
    std::string output;
    ASSERT_EQ(RunMatchScript("arm_and_mate.script", output), 0) << output;
    ExpectLikeGolden("arm_holding_piece.png");
    ExpectLikeGolden("checkmate.png");
    // In a tall window too: the plate's caption, the trophy beyond the board.
    ASSERT_EQ(RunMatchScript("arm_and_mate.script", output, "360x640"), 0) << output;
    ExpectLikeGolden("checkmate.png", "checkmate_tall.png");
}

// A stalemate in a wide and a tall window: the plate's caption, the handshake beyond the board,
// clear of the final position, the captured pieces in their rows.
TEST(MatchScreenshot, TheStalematesCaptionAndHandshakeInWideAndTallWindows) {
    std::string output;
    for (const std::string size : {"640x360", "360x640"}) {
        ASSERT_EQ(RunMatchScript("stalemate.script", output, size), 0) << output;
        ExpectLikeGolden("stalemate.png",
                         size == "640x360" ? "stalemate.png" : "stalemate_tall.png");
    }
}

// Black in check in a wide and a tall window: the last move's two squares marked, the check
// mark round the king, the frame's letters turned to read from black's side.
TEST(MatchScreenshot, TheLastMoveTheCheckAndTheFramesLettersInWideAndTallWindows) {
    std::string output;
    for (const std::string size : {"1280x720", "720x1280"}) {
        ASSERT_EQ(RunMatchScript("last_move_and_check.script", output, size), 0) << output;
        ExpectLikeGolden("last_move_and_check.png", size == "1280x720"
                                                        ? "last_move_and_check_wide.png"
                                                        : "last_move_and_check_tall.png");
    }
}

TEST(MatchScreenshot, PromotionButtons) {
    std::string output;
    ASSERT_EQ(RunMatchScript("promotion.script", output), 0) << output;
    ExpectLikeGolden("promotion.png");
    ExpectLikeGolden("promoted.png");
}

// Names in scripts beyond the interface's own, with emoji and a chess symbol, on the banner in a
// wide and a tall window: every letter drawn, the Hebrew right to left, the emoji in colour.
TEST(MatchScreenshot, NamesInManyScriptsOnTheBannerInAWideAndATallWindow) {
    const std::string data = VARNEL_MATCH_DATA;
    for (const auto& [size, name, golden] :
         {std::tuple{"640x360",
                     "\u05E9\u05DC\u05D5\u05DD \u10DC\u10D8\u10DC\u10DD \u265E "
                     "\U0001F600\U0001F44D\U0001F3FD",
                     "names_wide.png"},
          std::tuple{"360x640",
                     "\u0531\u0580\u0561\u0574 \u0BA4\u0BAE\u0BBF\u0BB4\u0BCD "
                     "\u1230\u120B\u121D \u2764\uFE0F",
                     "names_tall.png"}}) {
        SCOPED_TRACE(size);
        const varnel::testing::ProgramRun run = varnel::testing::runProgram(
            VARNEL_BINARY, std::string("--quick-start one-player --names '") + name +
                               "' Bo --fixed-step 0.08 --size " + size + " --script " + data +
                               "/names.script");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ExpectLikeGolden("names.png", golden);
    }
}

// The move list opened in a wide window; in a tall one it stays hidden.
TEST(MatchScreenshot, TheMoveListInAWideAndATallWindow) {
    const std::string data = VARNEL_MATCH_DATA;
    for (const auto& [size, script, golden] :
         {std::tuple{"640x360", "move_list.script", "move_list_wide.png"},
          std::tuple{"360x640", "move_list_tall.script", "move_list_tall.png"}}) {
        SCOPED_TRACE(size);
        const varnel::testing::ProgramRun run = varnel::testing::runProgram(
            VARNEL_BINARY,
            std::string("--quick-start two-player --names Ada Bo --fixed-step 0.08 ") + "--size " +
                size + " --script " + data + "/" + script);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ExpectLikeGolden("move_list.png", golden);
    }
}

// A recorded game watched to its end in a wide and a tall window: the watch controls in the
// side column, a mover's banner with the move, the board after the last move.
TEST(MatchScreenshot, WatchingAGameInAWideAndATallWindow) {
    const std::string data = VARNEL_MATCH_DATA;
    for (const auto& [size, golden] :
         {std::pair{"640x360", "watch_wide.png"}, std::pair{"360x640", "watch_tall.png"}}) {
        SCOPED_TRACE(size);
        const varnel::testing::ProgramRun run = varnel::testing::runProgram(
            VARNEL_BINARY, std::string("--watch ") + data + "/short_game.pgn --fixed-step 0.08 " +
                               "--size " + size + " --script " + data + "/watch.script");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ExpectLikeGolden("watch.png", golden);
    }
}

}  // namespace

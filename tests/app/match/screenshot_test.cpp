// Pictures of the match: an arm carrying a piece, the checkmate celebration, the promotion
// buttons. Rendered by the program itself under the offscreen driver.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/gl/picture.hpp"
#include "tests/support/golden_image.hpp"
#include "tests/support/program_run.hpp"

namespace {

// Runs a two-player quick start with a script; returns the exit code, output in `output`.
int RunMatchScript(const std::string& script, std::string& output) {
    const varnel::testing::ProgramRun run = varnel::testing::runProgram(
        VARNEL_BINARY,
        "--quick-start two-player --names Ada Bo --fixed-step 0.08 --size 640x360 "
        "--script " +
            std::string(VARNEL_MATCH_DATA) + "/" + script);
    output = run.output;
    return run.exitCode;
}

void ExpectLikeGolden(const char* name) {
    EXPECT_EQ(varnel::testing::compareWithGolden(platform::sdl::readPng(name),
                                                 std::string(VARNEL_MATCH_GOLDEN) + "/" + name),
              "")
        << name;
}

TEST(MatchScreenshot, ArmCarryingAPieceAndTheCheckmateCelebration) {
    std::string output;
    ASSERT_EQ(RunMatchScript("arm_and_mate.script", output), 0) << output;
    ExpectLikeGolden("arm_holding_piece.png");
    ExpectLikeGolden("checkmate.png");
}

TEST(MatchScreenshot, PromotionButtons) {
    std::string output;
    ASSERT_EQ(RunMatchScript("promotion.script", output), 0) << output;
    ExpectLikeGolden("promotion.png");
    ExpectLikeGolden("promoted.png");
}

}  // namespace

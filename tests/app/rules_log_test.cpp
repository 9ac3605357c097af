// The rules' diagnostics join the game's log while the route lives, and go back to standard
// error (where the command-line tools keep them) once it is gone.
#include "app/rules_log.hpp"

#include <gtest/gtest.h>

#include "chess/logic/ktBoard.h"
#include "chess/logic/ktDebugLog.h"

namespace varnel::app {
namespace {

TEST(RulesLogRoute, TheRulesWriteIntoTheGamesLogWhileItLives) {
    platform::Log log(nullptr);
    {
        const RulesLogRoute route(log);
        ktBoard().debugReadBoard();
        ktDebugLog("legitmove:True");
    }
    EXPECT_TRUE(log.contains("white has castled:"));
    EXPECT_TRUE(log.contains("legitmove:True"));

    ::testing::internal::CaptureStderr();
    ktDebugLog("after the route");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "after the route\n");
    EXPECT_FALSE(log.contains("after the route"));
}

}  // namespace
}  // namespace varnel::app

// Pictures of online play: the waiting panel of a host with its join code shown, and a match
// with both emoji bubbles up. Two whole game scenes play against doubles of the services and
// the relay, in fixed frames, so the pictures repeat exactly; the host's scene is drawn.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/sdl/gl/gl_context.hpp"
#include "platform/sdl/gl/picture.hpp"
#include "platform/sdl/gl/renderer.hpp"
#include "tests/app/menu/menu_table.hpp"
#include "tests/app/online/fake_online.hpp"
#include "tests/support/golden_image.hpp"

namespace varnel::app::testing {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

class OnlineScreenshot : public TwoOnlineTables {
  protected:
    OnlineScreenshot() {
        for (MenuTable* t : {a.get(), b.get()}) t->scene.setScreenSize({kWidth, kHeight});
    }
    void ExpectLikeGolden(const char* name) {
        renderer.draw(a->scene, kWidth, kHeight, 0);
        EXPECT_EQ(
            varnel::testing::compareWithGolden(platform::sdl::readFramebuffer(kWidth, kHeight),
                                               std::string(VARNEL_ONLINE_GOLDEN) + "/" + name),
            "")
            << name;
    }

    platform::sdl::GlWindow window{
        (varnel::testing::useOffscreenDrivers(),
         platform::sdl::WindowOptions{"online", kWidth, kHeight, false, true, false})};
    platform::sdl::FontSet fonts;
    platform::sdl::Renderer renderer{window, fonts};
};

TEST_F(OnlineScreenshot, TheWaitingPanelWithTheJoinCodeAndAMatchWithBothEmojiUp) {
    Choose(*a, "Ada");
    PlayPrivate(*a);
    ASSERT_TRUE(runUntil([&] { return a->mainMenu().showJoinCode->text().size() == 6; }));
    EXPECT_EQ(a->textOf("WaitingLabel"), "Waiting for another player");
    ExpectLikeGolden("waiting_join_code.png");

    JoinAsB("Bo");
    ASSERT_TRUE(runUntil([&] { return !a->mainMenu().IsShowing() && !b->mainMenu().IsShowing(); }));
    a->click("EmojiToggle");
    a->click("Emoji5");
    b->click("EmojiToggle");
    b->click("Emoji6");
    // Both bubbles have popped up and hold still.
    ASSERT_TRUE(runUntil([&] {
        return a->game().emojiState == std::array<std::int32_t, 2>{1, 1};
    }));
    ExpectLikeGolden("emoji_bubbles.png");
}

}  // namespace
}  // namespace varnel::app::testing

// The advert hand-over between the menu and the match, with a scripted advert source that
// loads, shows and closes on command.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "tests/app/menu/menu_table.hpp"

namespace varnel::online {
namespace {

using app::testing::MenuTable;
using platform::ScriptedInterstitial;

// A scene past the consent dialog whose advert service has initialised.
struct AdvertTable : MenuTable {
    AdvertTable() {
        click("DialogButton2");
        EXPECT_TRUE(adverts.finishInitialise());
    }
    // Chooses two players and presses Play.
    void playTwoPlayers() {
        mainMenu().BackButtonPressed();
        click("OptionButton3");
        click("PlayButton");
    }
    bool matchRunning() { return !game().gameFinished; }
};

TEST(Adverts, InitialisingNamesTheTestDevicesAndLoadsTheFirstAdvert) {
    AdvertTable t;
    EXPECT_EQ(t.adverts.testDevices,
              (std::vector<std::string>{"0123456789ABCDEF0123456789ABCDEF",
                                        "FEDCBA9876543210FEDCBA9876543210"}));
    EXPECT_EQ(t.adverts.unitIds, std::vector<std::string>{"1234/5678"});
    EXPECT_EQ(t.adverts.pendingLoads(), 1u);
}

TEST(Adverts, PlayWithNothingLoadedStartsAtOnce) {
    AdvertTable t;
    t.playTwoPlayers();
    EXPECT_TRUE(t.matchRunning());
    EXPECT_TRUE(t.logged("advert is null"));
    EXPECT_EQ(t.adverts.unitIds.size(), 2u);  // the next one is asked for
}

TEST(Adverts, PlayWithAnAdvertReadyStartsTheMatchWhenItCloses) {
    AdvertTable t;
    std::shared_ptr<ScriptedInterstitial> advert = t.adverts.finishLoad(true);
    t.playTwoPlayers();
    EXPECT_TRUE(advert->showRequested);
    EXPECT_TRUE(t.network().showingAd);
    EXPECT_FALSE(t.matchRunning());
    EXPECT_FALSE(t.shown("Menu"));
    advert->open();
    t.runner.runFor(30);  // an advert on screen stays as long as the player keeps it
    EXPECT_FALSE(t.matchRunning());
    advert->close();
    EXPECT_TRUE(t.matchRunning());
    EXPECT_FALSE(t.network().showingAd);
    EXPECT_TRUE(advert->destroyed());  // used up: released, and the next one asked for
    EXPECT_EQ(t.network().interstitial, nullptr);
    EXPECT_EQ(t.adverts.pendingLoads(), 1u);
}

TEST(Adverts, BackFromAMatchShowsTheReadyAdvertBeforeTheMenu) {
    AdvertTable t;
    t.playTwoPlayers();
    t.adverts.finishLoad(true);  // the load asked for at start-up, overtaken by Play's
    std::shared_ptr<ScriptedInterstitial> advert = t.adverts.finishLoad(true);
    t.click("MatchBackButton");
    EXPECT_TRUE(advert->showRequested);
    EXPECT_FALSE(t.shown("Menu"));
    advert->open();
    t.scene.pauseApplication(true);  // pausing while it is up changes nothing
    t.runner.step();
    EXPECT_FALSE(t.shown("Menu"));
    EXPECT_TRUE(t.network().showingAd);
    advert->close();
    EXPECT_TRUE(t.shown("Menu"));
    EXPECT_TRUE(t.shown("OptionButton0"));
}

TEST(Adverts, TheBackKeyDuringAnAdvertClosesItAndPlayGoesOnWhereItWasGoing) {
    {
        AdvertTable t;  // before a local match: into the match
        std::shared_ptr<ScriptedInterstitial> advert = t.adverts.finishLoad(true);
        t.playTwoPlayers();
        advert->open();
        const std::size_t loads = t.adverts.unitIds.size();
        t.runner.pressKey(platform::Key::Escape);
        EXPECT_FALSE(t.network().showingAd);
        EXPECT_TRUE(advert->destroyed());
        EXPECT_TRUE(t.matchRunning());
        EXPECT_FALSE(t.shown("Menu"));
        EXPECT_EQ(t.adverts.unitIds.size(), loads + 1);  // one hand-over, one new load
    }
    {
        AdvertTable t;  // after a match: to the menu
        t.playTwoPlayers();
        t.adverts.finishLoad(true);
        std::shared_ptr<ScriptedInterstitial> advert = t.adverts.finishLoad(true);
        t.click("MatchBackButton");
        advert->open();
        t.runner.pressKey(platform::Key::Escape);
        EXPECT_FALSE(t.network().showingAd);
        EXPECT_TRUE(t.shown("OptionButton0"));
        EXPECT_FALSE(t.matchRunning());
    }
}

TEST(Adverts, ALoadedAdvertThatCannotBeShownIsSkipped) {
    AdvertTable t;
    std::shared_ptr<ScriptedInterstitial> advert = t.adverts.finishLoad(false);
    t.playTwoPlayers();
    EXPECT_FALSE(advert->showRequested);
    EXPECT_TRUE(t.logged("advert not loaded"));
    EXPECT_TRUE(t.matchRunning());
}

TEST(Adverts, AFailedLoadIsNotRetriedUntilTheNextHandOver) {
    AdvertTable t;
    EXPECT_TRUE(t.adverts.failLoad());
    t.runner.runFor(10);
    EXPECT_EQ(t.adverts.pendingLoads(), 0u);
    t.playTwoPlayers();
    EXPECT_TRUE(t.matchRunning());
    EXPECT_EQ(t.adverts.pendingLoads(), 1u);
}

TEST(Adverts, ALoadThatKeepsFailingIsLoggedOnce) {
    AdvertTable t;
    const auto lines = [&t] {
        const std::vector<std::string> all = t.log.lines();
        return std::count(all.begin(), all.end(), std::string("advert failed to load: no fill"));
    };
    EXPECT_TRUE(t.adverts.failLoad());
    t.playTwoPlayers();  // the hand-over asks again, and that load fails too
    EXPECT_TRUE(t.adverts.failLoad());
    t.runner.step();
    EXPECT_EQ(lines(), 1);
}

TEST(Adverts, AnAdvertThatNeverOpensOrFailsToShowLetsPlayGoOn) {
    {
        AdvertTable t;
        std::shared_ptr<ScriptedInterstitial> advert = t.adverts.finishLoad(true);
        t.playTwoPlayers();
        t.runner.runFor(MyNetworkManager::kAdvertOpenTimeout + 0.5);
        EXPECT_TRUE(t.matchRunning());
        EXPECT_FALSE(t.network().showingAd);
        const std::size_t loads = t.adverts.unitIds.size();
        advert->close();  // a close after the time-out belongs to nothing
        EXPECT_EQ(t.adverts.unitIds.size(), loads);
        EXPECT_TRUE(t.matchRunning());
    }
    {
        AdvertTable t;
        std::shared_ptr<ScriptedInterstitial> advert = t.adverts.finishLoad(true);
        t.playTwoPlayers();
        advert->failShow("no display");
        EXPECT_TRUE(t.matchRunning());
        EXPECT_FALSE(t.network().showingAd);
    }
}

TEST(Adverts, AStaleLoadAnswerIsReleasedNotKept) {
    AdvertTable t;
    t.playTwoPlayers();  // nothing was loaded yet: a second load is asked for
    ASSERT_EQ(t.adverts.pendingLoads(), 2u);
    std::shared_ptr<ScriptedInterstitial> stale = t.adverts.finishLoad(true);
    std::shared_ptr<ScriptedInterstitial> fresh = t.adverts.finishLoad(true);
    EXPECT_TRUE(stale->destroyed());
    EXPECT_EQ(t.network().interstitial, fresh);
}

}  // namespace
}  // namespace varnel::online

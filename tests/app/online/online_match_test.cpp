// Online matches end to end: two whole game scenes, each with its own services client and relay
// connection, against a varnel-services program the test starts on free loopback ports. The
// players use the menu and the table as a player would (clicks and touches); the frames of
// both scenes run until what the test waits for has happened, bounded in wall-clock time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "game/match/PlayerName.h"
#include "game/match/Square.h"
#include "platform/services/local_service.hpp"
#include "tests/app/menu/menu_table.hpp"

namespace varnel::app::testing {
namespace {

namespace ps = platform::services;

std::unique_ptr<ps::LocalService> StartService() {
    ps::LocalService::Started outcome;
    std::string message;
    auto service = ps::LocalService::start(VARNEL_SERVICES_BINARY, "127.0.0.1", 0,
                                           std::chrono::seconds(10), outcome, message);
    EXPECT_NE(service, nullptr) << message;
    return service;
}

class OnlineMatch : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { service_ = StartService().release(); }
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
    }

    // Runs the frames of both players until `done` holds; false after `limit` of real time.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(15)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            for (MenuTable* t : {a.get(), b.get()})
                if (t != nullptr) t->runner.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Accepts the terms, names the player and chooses an online match (open or private).
    static void Choose(MenuTable& t, const std::string& name, bool isPrivate) {
        t.click("DialogButton2");
        t.click("OptionButton1");
        t.click(isPrivate ? "OptionButton4" : "OptionButton2");
        t.object("NameInput1").getComponent<platform::InputField>()->setText(name);
    }
    // Types a join code on the keypad.
    static void TypeCode(MenuTable& t, const std::string& code) {
        t.click("JoinCodeInput");
        for (char c : code) t.click(std::string("CodeKey") + c);
        t.click("CodeKeyDone");
    }
    // Play in a private match: the device answers the reachability test first.
    static void PlayPrivate(MenuTable& t) {
        t.click("PlayButton");
        EXPECT_TRUE(t.device.answerReachability(true));
    }
    static bool InMatch(MenuTable& t) {
        return !t.mainMenu().IsShowing() && !t.game().gameFinished;
    }
    static bool YourTurn(MenuTable& t) {
        if (t.game().gameFinished) return false;
        for (const game::Square* s : t.game().allSquares)
            if (s->col->enabled()) return true;
        return false;
    }
    static bool Shows(MenuTable& t, const std::string& name) {
        return t.scene.find(name) != nullptr;
    }

    // Both players find each other in an open match and its names are exchanged.
    void StartOpenMatch() {
        Choose(*a, "Ada", false);
        a->click("PlayButton");
        ASSERT_TRUE(
            runUntil([&] { return a->textOf("WaitingLabel") == "Waiting for another player"; }));
        Choose(*b, "Bo", false);
        b->click("PlayButton");
        ASSERT_TRUE(runUntil([&] { return InMatch(*a) && InMatch(*b); }));
    }

    // Plays `moves` ("e2e4", a fifth letter n or q choosing the promotion piece), each by touch
    // on the device whose side moves, until the other device has it on its board too.
    void Play(std::initializer_list<std::string_view> moves) {
        for (std::string_view move : moves) {
            MenuTable& mover = a->game().currentPlayer == 0 ? *a : *b;
            MenuTable& other = &mover == a.get() ? *b : *a;
            ASSERT_TRUE(runUntil([&] { return YourTurn(mover); })) << move;
            mover.click(std::string(move.substr(0, 2)));
            mover.click(std::string(move.substr(2, 2)));
            if (move.size() == 5) {
                const std::string button = move[4] == 'n' ? "KnightButton" : "QueenButton";
                ASSERT_TRUE(runUntil([&] { return Shows(mover, button); })) << move;
                mover.click(button);
            }
            const auto same = [&] {
                return a->game().abstractBoard->squares == b->game().abstractBoard->squares &&
                       a->game().currentPlayer == b->game().currentPlayer;
            };
            ASSERT_TRUE(runUntil([&] {
                return same() && (other.game().gameFinished || YourTurn(other));
            })) << move;
        }
    }

    static ps::LocalService* service_;
    std::unique_ptr<MenuTable> a = std::make_unique<MenuTable>("en", "", service_->address());
    std::unique_ptr<MenuTable> b = std::make_unique<MenuTable>("en", "", service_->address());
};
ps::LocalService* OnlineMatch::service_ = nullptr;

TEST_F(OnlineMatch, AnOpenMatchIsPlayedToCheckmateWithPromotionsAndEmojiBothWays) {
    StartOpenMatch();
    // The host plays white and sees the client's name as its opponent, and the other way round.
    EXPECT_TRUE(a->network().IsServer());
    EXPECT_EQ(a->game().playerNameStrings, (std::array<std::string, 2>{"Ada", "Bo"}));
    EXPECT_EQ(b->game().playerNameStrings, (std::array<std::string, 2>{"Ada", "Bo"}));
    EXPECT_EQ(a->game().playerNames[1]->text->text(), "Bo");
    EXPECT_EQ(b->game().playerNames[1]->text->text(), "Ada");

    // Emoji go both ways, also while it is the other player's turn.
    a->click("EmojiToggle");
    a->click("Emoji3");
    ASSERT_TRUE(runUntil([&] { return b->game().emojiState[1] != 2; }));
    EXPECT_EQ(b->object("OpponentEmoji").getComponent<platform::Image>()->sprite,
              b->game().emojiSprites[3]);
    EXPECT_EQ(a->object("OwnEmoji").getComponent<platform::Image>()->sprite,
              a->game().emojiSprites[3]);
    b->click("EmojiToggle");
    b->click("Emoji0");
    ASSERT_TRUE(runUntil([&] {
        return a->object("OpponentEmoji").getComponent<platform::Image>()->sprite ==
               a->game().emojiSprites[0];
    }));

    // White promotes to a queen, black to a knight; white mates with queen and bishop.
    Play({"h2h4", "g7g5", "h4g5", "h7h5", "g5g6", "h5h4", "g6g7", "h4h3", "g7h8q", "h3g2", "e2e3",
          "g2h1n", "f1c4", "a7a6", "h8h5", "b7b6", "h5f7"});
    ASSERT_TRUE(runUntil([&] { return a->game().gameFinished && b->game().gameFinished; }));
    EXPECT_EQ(a->game().abstractBoard->squares[63], -3);  // h1: a black knight
    EXPECT_TRUE(runUntil([&] { return Shows(*a, "Trophy") && Shows(*b, "Trophy"); }));

    // After the end, emoji still go until the match is left; leaving then shows no message.
    b->click("EmojiToggle");
    b->click("Emoji6");
    ASSERT_TRUE(runUntil([&] {
        return a->object("OpponentEmoji").getComponent<platform::Image>()->sprite ==
               a->game().emojiSprites[6];
    }));
    b->click("MatchBackButton");
    ASSERT_TRUE(runUntil([&] { return b->mainMenu().IsShowing(); }));
    runUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_FALSE(Shows(*a, "MessageBox"));
    EXPECT_FALSE(Shows(*a, "EmojiToggle"));  // the session is over: the emoji go with it
}

TEST_F(OnlineMatch, APrivateMatchIsJoinedByItsCodeAfterAWrongOne) {
    Choose(*a, "Ada", true);
    PlayPrivate(*a);
    ASSERT_TRUE(runUntil([&] { return a->mainMenu().showJoinCode->text().size() == 6; }));
    const std::string code = a->mainMenu().showJoinCode->text();
    ASSERT_EQ(code.size(), 6u);

    Choose(*b, "", true);
    TypeCode(*b, code == "ABCDEF" ? "ABCDEG" : "ABCDEF");
    PlayPrivate(*b);
    ASSERT_TRUE(runUntil([&] { return b->textOf("WaitingLabel") == "Wrong code"; }));
    EXPECT_EQ(b->mainMenu().waitingIcon->sprite, b->mainMenu().errorSprite);

    b->click("BackButton");
    b->click("OptionButton1");
    b->click("OptionButton4");
    TypeCode(*b, code);
    PlayPrivate(*b);
    ASSERT_TRUE(runUntil([&] { return InMatch(*a) && InMatch(*b); }));
    // An empty name field shows the translation of "player 2" on both devices.
    EXPECT_EQ(a->game().playerNameStrings[1], "Player 2");
    EXPECT_EQ(b->game().playerNameStrings[1], "Player 2");
}

TEST_F(OnlineMatch, TheOpponentLeavingEndsTheMatchWithItsName) {
    StartOpenMatch();
    Play({"e2e4", "e7e5"});
    b->click("MatchBackButton");
    ASSERT_TRUE(runUntil([&] { return Shows(*a, "MessageBox"); }));
    EXPECT_EQ(a->game().messageBox->findChild("Label")->getComponent<platform::Text>()->text(),
              "Bo left the game");
    EXPECT_TRUE(a->game().gameFinished);
    EXPECT_FALSE(Shows(*a, "EmojiToggle"));
}

TEST_F(OnlineMatch, AConnectionDroppedAndBackWithinTheGraceLosesNothing) {
    StartOpenMatch();
    b->online->cutConnectionForTest();
    Play({"d2d4", "d7d5", "c2c4"});
    EXPECT_TRUE(InMatch(*a));
    EXPECT_TRUE(InMatch(*b));
}

// A relay that waits 3 s for a dropped player to come back, rather than twenty.
class OnlineMatchShortGrace : public OnlineMatch {
  protected:
    static void SetUpTestSuite() {
        ::setenv("VARNEL_SERVICES_RELAY_GRACE_MS", "3000", 1);
        OnlineMatch::SetUpTestSuite();
        ::unsetenv("VARNEL_SERVICES_RELAY_GRACE_MS");
    }

    static bool ShowsAwayNotice(MenuTable& t) {
        return Shows(t, "Notice") &&
               t.game().notice->findChild("Label")->getComponent<platform::Text>()->text() ==
                   "Opponent's connection lost, waiting for them";
    }
};

TEST_F(OnlineMatchShortGrace, AnOpponentWhoseConnectionDropsIsAwaitedOnTheTableUntilBack) {
    StartOpenMatch();
    Play({"e2e4", "e7e5"});
    b->online->cutConnectionForTest(std::chrono::milliseconds(1000));
    ASSERT_TRUE(runUntil([&] { return ShowsAwayNotice(*a); }));
    EXPECT_TRUE(InMatch(*a));
    ASSERT_TRUE(runUntil([&] { return !Shows(*a, "Notice"); }));
    Play({"g1f3", "b8c6"});
    EXPECT_FALSE(Shows(*a, "MessageBox"));
    EXPECT_FALSE(Shows(*b, "MessageBox"));
}

TEST_F(OnlineMatchShortGrace, AnOpponentNotBackWithinTheGraceHasLeftTheGame) {
    StartOpenMatch();
    Play({"e2e4"});
    a->online->cutConnectionForTest(std::chrono::hours(1));  // as if the host's game were killed
    ASSERT_TRUE(runUntil([&] { return ShowsAwayNotice(*b); }));
    ASSERT_TRUE(runUntil([&] { return Shows(*b, "MessageBox"); }));
    EXPECT_EQ(b->game().messageBox->findChild("Label")->getComponent<platform::Text>()->text(),
              "Ada left the game");
    EXPECT_FALSE(Shows(*b, "Notice"));
}

TEST_F(OnlineMatch, BackOrPausingDuringTheSetUpLeavesTheLobbySoNoMatchStartsLater) {
    const auto waiting = [&] { return a->textOf("WaitingLabel") == "Waiting for another player"; };
    Choose(*a, "Ada", false);
    a->click("PlayButton");
    ASSERT_TRUE(runUntil(waiting));
    a->scene.pauseApplication(true);  // the phone's home key
    a->scene.pauseApplication(false);
    EXPECT_FALSE(a->network().AttemptLive());
    EXPECT_TRUE(Shows(*a, "OptionButton0"));
    a->click("OptionButton1");
    a->click("OptionButton2");
    a->click("PlayButton");
    ASSERT_TRUE(runUntil(waiting));
    a->click("BackButton");
    ASSERT_TRUE(runUntil([&] { return !a->network().AttemptLive(); }));
    // The second player finds no lobby and hosts one himself.
    Choose(*b, "Bo", false);
    b->click("PlayButton");
    ASSERT_TRUE(
        runUntil([&] { return b->textOf("WaitingLabel") == "Waiting for another player"; }));
    runUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_TRUE(a->mainMenu().IsShowing());
    EXPECT_TRUE(b->mainMenu().IsShowing());
}

// Runs one player's frames until `done` holds; false after 15 s of real time.
bool RunUntil(MenuTable& t, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done() && std::chrono::steady_clock::now() < end) {
        t.runner.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// Hosts a private match and waits until its code is shown.
void HostAPrivateMatch(MenuTable& t) {
    t.click("DialogButton2");
    t.click("OptionButton1");
    t.click("OptionButton4");
    t.click("PlayButton");
    ASSERT_TRUE(t.device.answerReachability(true));
    ASSERT_TRUE(RunUntil(t, [&] { return t.mainMenu().showJoinCode->text().size() == 6; }));
}

// The host waits with its code when the services go away, or when they let its lobby go (here
// it goes without keep-alives for longer than the service allows): either way the panel says so
// rather than wait for a player who can no longer come.
TEST(OnlineMatchService, LostWhileWaitingInTheLobbyShowsTheErrorOnThePanel) {
    for (const bool lobbyLetGo : {false, true}) {
        if (lobbyLetGo) ::setenv("VARNEL_SERVICES_LOBBY_TIMEOUT", "1", 1);
        auto service = StartService();
        ::unsetenv("VARNEL_SERVICES_LOBBY_TIMEOUT");
        ASSERT_NE(service, nullptr);
        MenuTable t("en", "", service->address());
        HostAPrivateMatch(t);
        if (lobbyLetGo)
            std::this_thread::sleep_for(std::chrono::seconds(2));  // no frame, no keep-alive
        else
            service.reset();  // the services go away under the waiting host
        ASSERT_TRUE(RunUntil(t, [&] { return t.textOf("WaitingLabel") == "There was an error!"; }))
            << lobbyLetGo;
        EXPECT_EQ(t.mainMenu().waitingIcon->sprite, t.mainMenu().errorSprite);
        EXPECT_TRUE(t.mainMenu().IsShowing());
        EXPECT_EQ(t.scene.find("MessageBox"), nullptr);
    }
}

TEST(OnlineMatchService, NoServiceMeansNoInternetConnection) {
    MenuTable t("en", "", "http://127.0.0.1:9");
    t.click("DialogButton2");
    t.click("OptionButton1");
    t.click("OptionButton2");
    t.click("PlayButton");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (t.textOf("WaitingLabel") != "No internet connection" &&
           std::chrono::steady_clock::now() < end) {
        t.runner.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(t.textOf("WaitingLabel"), "No internet connection");
}

}  // namespace
}  // namespace varnel::app::testing

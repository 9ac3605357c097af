// What the session does with messages from the other device that do not fit: the wrong role,
// the wrong sender, the wrong moment, a second name, an emoji without a picture, a payload
// that lies about its length, and names carrying control or direction characters. Two game
// scenes against the services doubles, in frames.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "online/payload.hpp"
#include "tests/app/online/fake_online.hpp"

namespace varnel::app::testing {
namespace {

class OnlineMessages : public TwoOnlineTables {
  protected:
    void step(int frames = 3) {
        runUntil([] { return false; }, frames);
    }
    // The host A and the client B in a running match.
    void StartMatch(const std::string& clientName) {
        Choose(*a, "Ada");
        PlayPrivate(*a);
        ASSERT_TRUE(runUntil([&] { return a->mainMenu().showJoinCode->text().size() == 6; }));
        JoinAsB(clientName);
        ASSERT_TRUE(
            runUntil([&] { return !a->mainMenu().IsShowing() && !b->mainMenu().IsShowing(); }));
    }
    // Delivers a message to device `to` (0 A, 1 B) as if `from` had sent it.
    void Deliver(int to, std::uint64_t from, const std::string& name, const std::string& text) {
        online.network[to]->deliver(from, name, online::EncodePayload(text));
        step();
    }
    const std::shared_ptr<const platform::Sprite>& Bubble(MenuTable& t, const char* name) {
        return t.object(name).getComponent<platform::Image>()->sprite;
    }
};

TEST_F(OnlineMessages, NamesAreExchangedOnceAndLoseControlAndDirectionCharacters) {
    StartMatch(
        "\xe2\x80\xae"
        "Bo\x07");  // a right-to-left override and a bell
    // The client's device sent its name as stored; the host shows it cleaned.
    EXPECT_NE(b->settings().getText("Player1Name").find("\xe2\x80\xae"), std::string::npos);
    EXPECT_EQ(a->network().player2NameString, "Bo");
    EXPECT_EQ(b->network().player1NameString, "Ada");

    const struct {
        int to;
        std::uint64_t from;
        const char* name;
        const char* logged;
    } dropped[] = {
        {0, 1, "1", "Dropped message 1: only the client takes it"},
        {1, 0, "2", "Dropped message 2: only the host takes it"},
        {0, 1, "2", "Dropped message 2: the names have been exchanged"},
        {1, 0, "1", "Dropped message 1: the names have been exchanged"},
        {0, 7, "3", "Dropped message 3: not from the opponent"},
    };
    for (const auto& d : dropped) {
        MenuTable& t = d.to == 0 ? *a : *b;
        t.log.clear();
        Deliver(d.to, d.from, d.name, "Eve");
        EXPECT_TRUE(t.log.contains(d.logged)) << d.logged;
    }
    EXPECT_EQ(a->network().player2NameString, "Bo");
    EXPECT_EQ(b->network().player1NameString, "Ada");
    EXPECT_EQ(a->game().playerNameStrings[1], "Bo");
}

// After a long freeze the relay refuses this device's return: it was the one dropped, and it
// says so rather than that the opponent left.
TEST_F(OnlineMessages, TheDeviceWhoseConnectionWasLostSaysSoInItsOwnWords) {
    StartMatch("Bo");
    online.network[1]->loseConnection();
    ASSERT_TRUE(runUntil([&] { return b->game().gameFinished; }));
    EXPECT_EQ(b->game().messageBox->findChild("Label")->getComponent<platform::Text>()->text(),
              "Your connection to the match was lost");
    EXPECT_FALSE(b->log.contains("left the game"));
}

TEST_F(OnlineMessages, OnlyAnEmojiNumberWithAPictureIsShown) {
    StartMatch("Bo");
    for (const char* text : {"x", "", "99", "-1", "2147483648", "+2", "2 "}) {
        a->log.clear();
        Deliver(0, 1, "4", text);
        EXPECT_TRUE(a->log.contains("Dropped message 4: no emoji")) << text;
        EXPECT_EQ(a->game().emojiState[1], 2) << text;
    }
    // A payload whose length says more than it holds is not read.
    a->log.clear();
    online.network[0]->deliver(1, "4",
                               std::string("\x46\0\0\0"
                                           "2",
                                           5));
    step();
    EXPECT_TRUE(a->log.contains("Dropped a message"));
    EXPECT_EQ(a->game().emojiState[1], 2);

    Deliver(0, 1, "4", "2");
    EXPECT_EQ(Bubble(*a, "OpponentEmoji"), a->game().emojiSprites[2]);
}

TEST_F(OnlineMessages, MovesAndEmojiNeedARunningMatchAndALiveSession) {
    Choose(*a, "Ada");
    PlayPrivate(*a);
    ASSERT_TRUE(runUntil([&] { return a->mainMenu().showJoinCode->text().size() == 6; }));
    // Nobody has joined: what claims to come from a client is dropped.
    a->log.clear();
    Deliver(0, 1, "2", "Eve");
    Deliver(0, 1, "3", "1,0");
    EXPECT_TRUE(a->log.contains("Dropped message 2: not from the opponent"));
    EXPECT_TRUE(a->log.contains("Dropped message 3: not from the opponent"));
    EXPECT_TRUE(a->mainMenu().IsShowing());

    // After the session has closed, sending does nothing but say so.
    a->click("BackButton");
    step();
    a->log.clear();
    a->network().SendEmoji(1);
    a->network().SendMove("0,3");
    EXPECT_TRUE(a->log.contains("No online session: message 4 not sent"));
    EXPECT_TRUE(a->log.contains("No online session: message 3 not sent"));
    EXPECT_EQ(a->game().emojiState[0], 2);
}

}  // namespace
}  // namespace varnel::app::testing

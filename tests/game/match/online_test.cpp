// The online pieces of the match against a stand-in session: move texts out and in.
#include <gtest/gtest.h>

#include "chess/logic/ktGlobal.h"
#include "game/match/MatchColors.h"
#include "tests/game/support/test_table.hpp"

namespace varnel::game::testing {
namespace {

// Index of the move "e2e4" in the controller's legal-move list of this turn; -1 if absent.
int IndexOf(const Game& game, std::string_view move) {
    for (std::size_t i = 0; i < game.legalMoves.size(); ++i) {
        const auto& m = game.legalMoves[i];
        if (ktGlobal::SquareNames[m->from] == move.substr(0, 2) &&
            ktGlobal::SquareNames[m->to] == move.substr(2, 2)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void StartOnline(TestTable& t, bool host) {
    t.session.server = host;
    t.game->gameMode = Game::GameMode::MultiPlayer;
    t.game->playerNameStrings = {"Host", "Guest"};
    t.game->StartGame();
    t.runner.step(2);
}

// The opponent's move arrives as the text its device would send.
void Receive(TestTable& t, bool fromHost, std::string_view move) {
    const int index = IndexOf(*t.game, move);
    ASSERT_GE(index, 0) << move;
    t.game->RecievedMultiplayerMove(BuildMoveText(fromHost, index));
    t.runUntilIdle();
}

platform::Color BannerColor(TestTable& t, int i) {
    return t.game->playerNames[i]->rect->object().getComponent<platform::Image>()->color;
}

TEST(Online, TheHostSendsItsMovesAndAppliesOnlyValidTextsOfTheClient) {
    TestTable t;
    StartOnline(t, true);
    EXPECT_EQ(t.game->playerNames[1]->text->text(), "Guest");
    EXPECT_EQ(BannerColor(t, 1), kBlack);
    EXPECT_EQ(t.game->playerNames[0]->text->text(), "Host");
    EXPECT_EQ(BannerColor(t, 0), kWhite);
    EXPECT_NEAR(t.game->camParent->transform().eulerAngles().y, 0.0f, 1e-3f);
    ASSERT_TRUE(t.waitingForTouch());

    const int e2e4 = IndexOf(*t.game, "e2e4");
    t.playByTouch({"e2e4"});
    ASSERT_EQ(t.session.sent, std::vector<std::string>{"0," + std::to_string(e2e4)});
    EXPECT_EQ(t.game->currentPlayer, 1);
    EXPECT_FALSE(t.waitingForTouch());  // the opponent's turn: nothing to touch

    const auto before = t.game->abstractBoard->squares;
    struct Case {
        const char* text;
        const char* logged;
    } ignored[] = {
        {"0,3", "sent by this device"},
        {"1,x", "malformed"},
        {"1,", "malformed"},
        {"1,3,4", "malformed"},
        {"7,3", "malformed"},
        {"1,999", "no such move"},
        {"1,-2", "no promotion is pending"},
        {"1,-3", "no such promotion choice"},
    };
    for (const auto& c : ignored) {
        t.log.clear();
        t.game->RecievedMultiplayerMove(c.text);
        t.runner.runFor(0.5);
        EXPECT_TRUE(t.log.contains(c.logged)) << c.text;
        EXPECT_EQ(t.game->abstractBoard->squares, before) << c.text;
        EXPECT_EQ(t.arms[1]->moveTimer, 1.0f) << c.text;
    }
    Receive(t, false, "e7e5");
    EXPECT_EQ(t.game->abstractBoard->squares[28], -1);
    EXPECT_EQ(t.game->currentPlayer, 0);
    EXPECT_TRUE(t.waitingForTouch());
    EXPECT_EQ(t.boardMismatch(), "");
    t.game->RecievedMultiplayerMove("1,0");  // a second reply in the host's turn changes nothing
    t.runner.runFor(0.5);
    EXPECT_TRUE(t.log.contains("not the opponent's turn"));
    EXPECT_EQ(t.game->abstractBoard->moves().size(), 2u);

    t.game->BackButtonPressed();
    EXPECT_EQ(t.session.lobbyLeft, 1);
    t.game->RecievedMultiplayerMove("1,0");  // no match runs
    EXPECT_TRUE(t.log.contains("no match runs"));
}

TEST(Online, TheClientSeesTheBoardFromBlacksSide) {
    TestTable t;
    StartOnline(t, false);
    EXPECT_NEAR(t.game->camParent->transform().eulerAngles().y, 180.0f, 1e-2f);
    EXPECT_EQ(t.game->playerNames[0]->text->text(), "Guest");
    EXPECT_EQ(BannerColor(t, 0), kBlack);
    EXPECT_EQ(t.game->playerNames[1]->text->text(), "Host");
    EXPECT_EQ(BannerColor(t, 1), kWhite);
    EXPECT_FALSE(t.waitingForTouch());
    EXPECT_TRUE(t.game->IsMultiplayerAndNotPlayersTurn());

    Receive(t, true, "d2d4");
    EXPECT_FALSE(t.game->IsMultiplayerAndNotPlayersTurn());
    ASSERT_TRUE(t.waitingForTouch());
    const int d7d5 = IndexOf(*t.game, "d7d5");
    t.playByTouch({"d7d5"});
    EXPECT_EQ(t.session.sent, std::vector<std::string>{"1," + std::to_string(d7d5)});
    EXPECT_EQ(t.boardMismatch(), "");
}

TEST(Online, AReplyThatArrivesWhileTheOwnArmStillMovesIsPlayedInItsTurn) {
    TestTable t;
    StartOnline(t, true);
    t.touch("e2");
    t.touch("e4");
    // The client answers at once; its list is the one this device gets when the turn passes.
    ktBoard mirror;
    mirror.move(mirror.findStrictLegalMoves(true)[IndexOf(*t.game, "e2e4")]);
    const auto replies = mirror.findStrictLegalMoves(false);
    int c7c5 = -1;
    for (std::size_t i = 0; i < replies.size(); ++i) {
        if (replies[i]->from == 10 && replies[i]->to == 26) c7c5 = static_cast<int>(i);
    }
    ASSERT_GE(c7c5, 0);
    t.runner.step(10);
    t.game->RecievedMultiplayerMove(BuildMoveText(false, c7c5));
    t.runUntilIdle();
    t.runUntilIdle();
    EXPECT_EQ(t.game->abstractBoard->squares[26], -1);
    EXPECT_EQ(t.game->currentPlayer, 0);
    EXPECT_EQ(t.boardMismatch(), "");
}

// A promotion across the two devices: the mover's choice travels as -option - 1.
TEST(Online, PromotionChoicesTravelAsNegativeValues) {
    TestTable t;
    StartOnline(t, false);  // the client; the host's white pawn promotes
    for (std::string_view m : {"a2a4", "b7b5", "a4b5", "a7a6", "b5a6", "c8b7", "a6b7", "b8c6"}) {
        if (t.game->IsMultiplayerAndNotPlayersTurn()) {
            Receive(t, true, m);
        } else {
            t.playByTouch({m});
        }
    }
    t.session.sent.clear();
    const int promote = IndexOf(*t.game, "b7a8");
    t.game->RecievedMultiplayerMove(BuildMoveText(true, promote));
    // The choice comes early, before this device's arm has carried the pawn off.
    t.runner.step(30);
    t.game->RecievedMultiplayerMove("0,-1");
    ASSERT_TRUE(t.runUntilIdle());
    EXPECT_FALSE(
        t.game->optionButtons[0]->object().activeSelf());  // not shown for the remote mover
    EXPECT_EQ(t.game->abstractBoard->squares[0], 3);       // a white knight
    EXPECT_EQ(t.square("a8").currentPiece->name(), "Knight");
    EXPECT_EQ(t.game->currentPlayer, 1);
    EXPECT_EQ(t.boardMismatch(), "");
    EXPECT_TRUE(t.session.sent.empty());  // the receiver sends nothing back
}

// The host plays on to the move before its pawn promotes on a8.
void PlayToThePromotion(TestTable& t) {
    StartOnline(t, true);
    for (std::string_view m : {"a2a4", "b7b5", "a4b5", "a7a6", "b5a6", "c8b7", "a6b7", "b8c6"}) {
        if (t.game->IsMultiplayerAndNotPlayersTurn()) {
            Receive(t, false, m);
        } else {
            t.playByTouch({m});
        }
    }
    t.session.sent.clear();
}

TEST(Online, TheLocalPromotionChoiceIsSent) {
    TestTable t;
    PlayToThePromotion(t);
    const int promote = IndexOf(*t.game, "b7a8");
    t.playByTouch({"b7a8q"});
    EXPECT_EQ(t.session.sent, (std::vector<std::string>{"0," + std::to_string(promote), "0,-2"}));
    EXPECT_EQ(t.game->abstractBoard->squares[0], 5);
    EXPECT_EQ(t.boardMismatch(), "");
}

// The opponent leaves while the buttons are up: they go, and a late press sends nothing.
TEST(Online, LeavingDuringAPromotionEndsTheChoice) {
    TestTable t;
    PlayToThePromotion(t);
    ASSERT_TRUE(t.touch("b7"));
    ASSERT_TRUE(t.touch("a8"));
    ASSERT_TRUE(
        t.runner.runUntil([&] { return t.game->optionButtons[1]->object().activeSelf(); }, 900));
    t.session.sent.clear();
    t.game->LeaveGame("Your opponent has left");
    t.runner.step(1);
    EXPECT_FALSE(t.game->optionButtons[0]->object().activeSelf());
    EXPECT_FALSE(t.game->optionButtons[1]->object().activeSelf());
    EXPECT_FALSE(t.runner.click("QueenButton"));
    t.game->OptionChosen(1);  // a press that was already on its way
    t.runner.runFor(3.0);
    EXPECT_TRUE(t.session.sent.empty());
    EXPECT_EQ(t.game->abstractBoard->squares[0], 5);  // the rules board keeps the queen it made
}

}  // namespace
}  // namespace varnel::game::testing

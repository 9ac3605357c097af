// One player against the computer, played to the end in simulated time.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/match/EngineOpponent.h"
#include "tests/game/support/test_table.hpp"

namespace varnel::game::testing {
namespace {

int PieceValue(int code) {
    constexpr int values[] = {0, 1, 5, 3, 3, 9, 100};
    return values[code < 0 ? -code : code];
}

// The computer: mates when it can, else takes the most valuable piece, else plays the
// move a fixed sequence points at.
ScriptedComputer::Policy GreedyPolicy() {
    auto seed = std::make_shared<std::uint32_t>(7);
    return [seed](ktBoard& board, ktBoard::MoveList& moves) {
        std::shared_ptr<ktSimpleMove> best;
        int bestValue = 0;
        for (const auto& m : moves) {
            board.move(m);
            const bool mate = board.findStrictLegalMoves(board.whiteTurnToMove()).empty() &&
                              board.isChecked(board.whiteTurnToMove());
            board.revert();
            if (mate) return m;
            const int value = PieceValue(board.squares[m->to]);
            if (value > bestValue) {
                bestValue = value;
                best = m;
            }
        }
        *seed = *seed * 1103515245u + 12345u;
        return best != nullptr ? best : moves[(*seed >> 8) % moves.size()];
    };
}

TEST(OnePlayer, AWholeMatchKeepsTheModelsOnTheRulesBoard) {
    TestTable t;
    t.computer.policy = GreedyPolicy();
    t.game->gameMode = Game::GameMode::OnePlayer;
    t.game->StartGame();
    ASSERT_TRUE(t.runUntilIdle());

    std::uint32_t seed = 12345;
    int promotions = 0;
    int plies = 0;
    while (!t.game->gameFinished && plies < 400) {
        ASSERT_EQ(t.game->currentPlayer, 0);
        // The human: promotes whenever a pawn can, else plays the move a fixed sequence points at.
        seed = seed * 1664525u + 1013904223u;
        auto move = t.game->legalMoves[(seed >> 8) % t.game->legalMoves.size()];
        for (const auto& m : t.game->legalMoves) {
            if (m->to <= 7 && t.game->abstractBoard->squares[m->from] == 1) move = m;
        }
        const int finished = t.armHost.finishedMoves;
        ASSERT_TRUE(t.touch(ktGlobal::SquareNames[move->from]));
        ASSERT_TRUE(t.touch(ktGlobal::SquareNames[move->to]));
        if (move->queened) {
            ASSERT_TRUE(t.runner.runUntil(
                [&] { return t.game->optionButtons[0]->object().activeSelf(); }, 900));
            ASSERT_TRUE(t.runner.click(promotions++ % 2 == 0 ? "KnightButton" : "QueenButton"));
        }
        // After the human's move, and after the computer's reply.
        for (int made = 1; made <= 2 && !t.game->gameFinished; ++made) {
            ASSERT_TRUE(t.runner.runUntil(
                [&] { return t.armHost.finishedMoves == finished + made; }, 1200));
            ASSERT_EQ(t.boardMismatch(), "") << "ply " << plies + made;
        }
        plies += 2;
        t.runUntilIdle();
    }
    EXPECT_TRUE(t.game->gameFinished) << "no end after " << plies << " plies";
    EXPECT_EQ(t.boardMismatch(), "");
    EXPECT_EQ(t.computer.searches, plies / 2);
    // This line of play includes a promotion by the computer: always a queen, chosen at once.
    const int blackCopies = static_cast<int>(t.game->currentBlackPieces.size()) - 16;
    EXPECT_GE(blackCopies, 1);
    for (std::size_t i = 16; i < t.game->currentBlackPieces.size(); ++i) {
        EXPECT_EQ(t.game->currentBlackPieces[i]->name(), "Queen");
    }
    EXPECT_EQ(static_cast<int>(t.game->currentWhitePieces.size()) - 16, promotions);
    EXPECT_EQ(t.armHost.promotionOffers, blackCopies + promotions);
}

TEST(OnePlayer, TheComputerRepliesThroughTheSearchEngine) {
    TestTable t;
    auto& engineObject = t.scene.createObject("Engine");
    auto& engine = engineObject.addComponent<ktEngine>();
    engine.SearchThreads = 1;
    auto& opponent = engineObject.addComponent<EngineOpponent>();
    opponent.engine = &engine;
    t.game->chessEngine = &opponent;
    t.game->gameMode = Game::GameMode::OnePlayer;
    t.game->StartGame();
    ASSERT_TRUE(t.runUntilIdle());
    EXPECT_EQ(engine.SearchDepthWeak, 3);  // the default difficulty
    engine.SearchDepthWeak = engine.SearchDepthStrong = 1;
    engine.SearchDepthEndGame = 1;
    for (std::string_view m : {"e2e4", "d2d4", "g1f3"}) {
        const int finished = t.armHost.finishedMoves;
        ASSERT_TRUE(t.touch(m.substr(0, 2)));
        ASSERT_TRUE(t.touch(m.substr(2, 2)));
        // The reply comes from a real search thread: wait for the computer's arm to put its move
        // down, however many frames that takes, within a minute of real time.
        ASSERT_TRUE(
            t.runner.runUntilWithin([&] { return t.armHost.finishedMoves == finished + 2; }, 60.0));
        ASSERT_TRUE(t.runUntilIdle());
        EXPECT_EQ(t.game->currentPlayer, 0);
        EXPECT_EQ(t.boardMismatch(), "");
    }
    EXPECT_EQ(t.game->abstractBoard->moves().size(), 6u);
}

// Playing black: the board is seen from black's side, the computer opens as white, the
// banners and the copied PGN name the sides by colour, and the player moves the black pieces.
TEST(OnePlayer, PlayingBlackTheComputerOpensFromTheFarSide) {
    TestTable t;
    t.game->playerNameStrings = {"Ada", "Computer"};
    t.game->playerSide = 1;
    t.game->StartGame();
    EXPECT_NEAR(t.game->camParent->transform().eulerAngles().y, 180.0f, 1e-2f);
    ASSERT_TRUE(t.runUntilIdle());
    ASSERT_EQ(t.game->abstractBoard->moves().size(), 1u);
    EXPECT_EQ(t.computer.searches, 1);
    EXPECT_EQ(t.game->currentPlayer, 1);
    EXPECT_EQ(t.game->playerNames[0]->text->text(), "Computer");
    EXPECT_EQ(t.game->playerNames[1]->text->text(), "Ada");
    EXPECT_FALSE(t.game->CanTakeBack());  // only the computer has moved

    t.playByTouch({"e7e5"});
    EXPECT_EQ(t.game->abstractBoard->moves().size(), 3u);
    EXPECT_EQ(t.game->currentPlayer, 1);
    EXPECT_EQ(t.boardMismatch(), "");
    const std::string pgn = t.game->MatchAsPgn();
    EXPECT_NE(pgn.find("[White \"Computer\"]"), std::string::npos) << pgn;
    EXPECT_NE(pgn.find("[Black \"Ada\"]"), std::string::npos) << pgn;

    // A take-back undoes the computer's reply and the player's move, not its opening.
    t.game->TakeBackPressed();
    ASSERT_TRUE(t.runUntilIdle());
    EXPECT_EQ(t.game->abstractBoard->moves().size(), 1u);
    EXPECT_EQ(t.game->currentPlayer, 1);
    EXPECT_EQ(t.boardMismatch(), "");
}

}  // namespace
}  // namespace varnel::game::testing

// The arms' plans for every kind of move, played on the test table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/arm/ArmReach.h"
#include "tests/game/support/test_table.hpp"

namespace varnel::game::testing {
namespace {

constexpr float kEps = 1e-5f;

// The helper turns two-player mode on before the game starts and returns once the arms have
// nothing left to play, so a test's first touch meets a board at rest. A failed ASSERT_TRUE leaves
// only this function.
void StartTwoPlayer(TestTable& t) {
    t.game->gameMode = Game::GameMode::TwoPlayer;
    t.game->StartGame();
    ASSERT_TRUE(t.runUntilIdle());
}

// Expected step: picks up or drops `piece` over `where`, or returns home.
struct Step {
    enum Kind { PickUp, PutDown, Carry, Return } kind;
    // Null for Return and for a carry step that only reaches for a square; ExpectPlan then expects
    // both transforms to be null.
    platform::SceneObject* piece;
    platform::Vec3 where;  // the target point of the hand (square, or drop-off point)
};

// Compares the arm's queued moves with the expected steps, one by one and in order. Angles and
// root positions are worked out with the arm's own reach functions, so this checks which piece
// goes where and when; the geometry itself is pinned by the ArmReach tests.
void ExpectPlan(const Arm& arm, const std::vector<Step>& expected) {
    // The lengths must match before the loop, because it indexes both lists with the same i.
    ASSERT_EQ(arm.moves.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const Move& m = arm.moves[i];
        const Step& e = expected[i];
        // A return step is checked against the arm's rest pose alone, so the `where` of such a
        // step is never read and callers pass {}.
        if (e.kind == Step::Return) {
            EXPECT_EQ(m.animString, std::optional<std::string>("Idle"));
            EXPECT_EQ(m.toPos, arm.defaultPos);
            EXPECT_EQ(m.pickupTransform, nullptr);
            EXPECT_EQ(m.dropTransform, nullptr);
            EXPECT_EQ(m.angleTo, 0.0f);
            continue;
        }
        const float angle = arm.GetAngleTo(e.where);
        EXPECT_NEAR(m.angleTo, angle, kEps);
        // A carry step without a piece reaches a square with the piece of the step before in hand.
        const std::string name = e.piece != nullptr ? e.piece->name() : "";
        // Without a piece there is no name to look a height up by, so the root position is left
        // unchecked here and a test that needs it compares it itself.
        if (e.piece != nullptr) {
            // A piece carried off is held at the fixed height pieceYPos[4], whatever its name; a
            // pick-up or put-down uses the height for that piece's name.
            const float h = e.kind == Step::Carry ? arm.pieceYPos[4] : arm.GetYPos(name);
            const platform::Vec3 root = arm.GetCalculatedPosition(e.where, {0.0f, h, 0.0f}, angle);
            EXPECT_LT(glm::distance(m.toPos, root), kEps);
        }
        // A step fills at most one of the two transforms: a pick-up sets pickupTransform, a
        // put-down or carry sets dropTransform.
        EXPECT_EQ(m.pickupTransform, e.kind == Step::PickUp ? e.piece : nullptr);
        EXPECT_EQ(m.dropTransform, e.kind == Step::PickUp ? nullptr : e.piece);
        // Picking up a piece named "Pawn" must play "HoldPawn"; the other steps start no animation
        // of their own.
        EXPECT_EQ(m.animString, e.kind == Step::PickUp ? std::optional<std::string>("Hold" + name)
                                                       : std::nullopt);
        // The snap position is where a released piece ends up, so it stays zero for a pick-up and
        // equals the target for the rest, including the carry step that has no piece.
        EXPECT_LT(glm::distance(m.snapPos, e.kind == Step::PickUp ? platform::Vec3{0.0f} : e.where),
                  kEps);
    }
}

platform::Vec3 At(TestTable& t, const char* square) {
    return t.square(square).Position();
}
// Reads the square as it is now. The tests fetch their pieces before touching the squares, since
// the same square may be empty or hold another piece once the move is made.
platform::SceneObject* PieceOn(TestTable& t, const char* square) {
    return t.square(square).currentPiece;
}

TEST(ArmPlan, QuietMoveAndCapture) {
    TestTable t;
    StartTwoPlayer(t);
    auto* pawn = PieceOn(t, "e2");
    t.touch("e2");
    t.touch("e4");
    // The plan is compared before runUntilIdle plays it out.
    ExpectPlan(*t.arms[0], {{Step::PickUp, pawn, At(t, "e2")},
                            {Step::PutDown, pawn, At(t, "e4")},
                            {Step::Return, nullptr, {}}});
    t.runUntilIdle();
    // Black's reply puts a pawn on d5, where the white pawn on e4 can take it.
    t.playByTouch({"d7d5"});

    auto* victim = PieceOn(t, "d5");
    // The flag is the colour of the captured piece, here black, and 0 is the first place in its
    // row.
    const platform::Vec3 drop = CapturedPiecePlace(false, 0);
    t.touch("e4");
    t.touch("d5");
    // The captured piece leaves first, to the first place of black's row beside the board.
    ExpectPlan(*t.arms[0], {{Step::PickUp, victim, At(t, "d5")},
                            {Step::PutDown, victim, drop},
                            {Step::PickUp, pawn, At(t, "e4")},
                            {Step::PutDown, pawn, At(t, "d5")},
                            {Step::Return, nullptr, {}}});
    t.runUntilIdle();
    EXPECT_LT(glm::distance(victim->transform().position(), drop), kEps);
    EXPECT_EQ(t.game->tablePieces.Captured(false), std::vector<platform::SceneObject*>{victim});
    EXPECT_EQ(t.boardMismatch(), "");
    EXPECT_EQ(t.soundCount("drop"), 1 + 1 + 2);  // one per put-down
}

TEST(ArmPlan, CastlingMovesTheRookAfterTheKing) {
    TestTable t;
    StartTwoPlayer(t);
    // The knight leaves g1 and the bishop leaves f1, which clears the king's way to castle on that
    // side.
    t.playByTouch({"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5"});
    auto* king = PieceOn(t, "e1");
    auto* rook = PieceOn(t, "h1");
    t.touch("e1");
    t.touch("g1");
    ExpectPlan(*t.arms[0], {{Step::PickUp, king, At(t, "e1")},
                            {Step::PutDown, king, At(t, "g1")},
                            {Step::PickUp, rook, At(t, "h1")},
                            {Step::PutDown, rook, At(t, "f1")},
                            {Step::Return, nullptr, {}}});
    t.runUntilIdle();
    // The abstract board counts from a8 as 0, row by row, to h1 as 63. So g1 is 7 * 8 + 6 = 62 and
    // must hold the king's code 6, and f1 is 61 with the rook's code 2.
    EXPECT_EQ(t.game->abstractBoard->squares[62], 6);
    EXPECT_EQ(t.game->abstractBoard->squares[61], 2);
    EXPECT_EQ(t.boardMismatch(), "");
}

TEST(ArmPlan, EnPassantRemovesThePawnAfterTheMove) {
    TestTable t;
    StartTwoPlayer(t);
    // Black's a7a6 only passes the turn: d7d5 has to be the move right before the capture, because
    // en passant is allowed on the very next move alone.
    t.playByTouch({"e2e4", "a7a6", "e4e5", "d7d5"});
    auto* pawn = PieceOn(t, "e5");
    // The victim stands on d5 while the capturing pawn lands on d6, so it has to be fetched from
    // its own square and not from the target.
    auto* victim = PieceOn(t, "d5");
    const platform::Vec3 drop = CapturedPiecePlace(false, 0);
    t.touch("e5");
    t.touch("d6");
    ExpectPlan(*t.arms[0], {{Step::PickUp, pawn, At(t, "e5")},
                            {Step::PutDown, pawn, At(t, "d6")},
                            {Step::PickUp, victim, At(t, "d5")},
                            {Step::PutDown, victim, drop},
                            {Step::Return, nullptr, {}}});
    t.runUntilIdle();
    // Index 27 is d5 (3 * 8 + 3), which must be empty although no piece landed there.
    EXPECT_EQ(t.game->abstractBoard->squares[27], 0);
    EXPECT_EQ(t.boardMismatch(), "");
}

// Both promotion choices: the pawn goes to the arm's drop-off point and the chosen piece,
// a copy of the side's model 14 (knight) or 15 (queen), is brought to the square.
TEST(ArmPlan, PromotionCarriesThePawnOffAndBringsTheChosenPiece) {
    struct Case {
        const char* button;
        int code;
        const char* name;
    } cases[] = {{"KnightButton", 3, "Knight"}, {"QueenButton", 5, "Queen"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        TestTable t;
        StartTwoPlayer(t);
        // White's pawn takes on b5, a6 and b7, so three black pieces already stand beside the
        // board. The rook taken on a8 is the fourth and goes to place 3.
        t.playByTouch({"a2a4", "b7b5", "a4b5", "a7a6", "b5a6", "c8b7", "a6b7", "b8c6"});
        auto* pawn = PieceOn(t, "b7");
        auto* rook = PieceOn(t, "a8");
        // The eight opening moves made sounds of their own, so only the difference from here on is
        // compared.
        const int dropsBefore = t.soundCount("drop");
        t.touch("b7");
        t.touch("a8");
        const Arm& arm = *t.arms[0];
        ExpectPlan(arm, {{Step::PickUp, rook, At(t, "a8")},
                         {Step::PutDown, rook, CapturedPiecePlace(false, 3)},
                         {Step::PickUp, pawn, At(t, "b7")},
                         {Step::Carry, nullptr, At(t, "a8")},
                         {Step::Carry, pawn, arm.GetOffPos()},
                         {Step::Return, nullptr, {}}});
        // The reach step keeps the pawn: its drop went to the carry step.
        EXPECT_EQ(arm.moves[3].dropTransform, nullptr);
        // ExpectPlan skips the root position of the step without a piece. It is checked here with
        // the pawn's height, because the pawn is still in the hand.
        EXPECT_LT(
            glm::distance(arm.moves[3].toPos,
                          arm.GetCalculatedPosition(At(t, "a8"), {0.0f, arm.GetYPos("Pawn"), 0.0f},
                                                    arm.GetAngleTo(At(t, "a8")))),
            kEps);

        // The arm waits for the player's choice at this point, so the test waits for the first
        // button to appear and not for the game to fall idle.
        ASSERT_TRUE(t.runner.runUntil(
            [&] { return t.game->optionButtons[0]->object().activeSelf(); }, 900));
        EXPECT_EQ(t.armHost.promotionOffers, 1);
        EXPECT_EQ(t.armHost.finishedMoves, 8);  // the move is not finished yet
        EXPECT_LT(glm::distance(pawn->transform().position(), arm.GetOffPos()), kEps);
        EXPECT_EQ(t.soundCount("drop") - dropsBefore,
                  3);  // rook down, pawn on the square, pawn off
        for (platform::UiRect* button : t.game->optionButtons) {
            EXPECT_EQ(button->object().getComponent<platform::Image>()->color,
                      (platform::Color{1, 1, 1, 1}));
            EXPECT_EQ(button->object().child(0)->getComponent<platform::Image>()->color,
                      (platform::Color{0, 0, 0, 1}));
        }
        EXPECT_TRUE(t.game->animateOptions);

        ASSERT_TRUE(t.runner.click(c.button));
        EXPECT_FALSE(t.game->optionButtons[0]->object().activeSelf());
        EXPECT_FALSE(t.game->optionButtons[1]->object().activeSelf());
        ASSERT_TRUE(t.runUntilIdle());
        // Index 0 is a8, which now holds the code of the chosen piece: 3 for the knight or 5 for
        // the queen.
        EXPECT_EQ(t.game->abstractBoard->squares[0], c.code);
        auto* copy = PieceOn(t, "a8");
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->name(), c.name);
        EXPECT_NE(copy, t.game->whitePieces[c.code == 3 ? 14 : 15]);
        // White has lost nothing, so its sixteen pieces and the copy make 17: the pawn carried off
        // still counts in the list.
        EXPECT_EQ(t.game->currentWhitePieces.size(), 17u);
        EXPECT_EQ(t.game->currentWhitePieces.back(), copy);
        EXPECT_EQ(t.game->currentPlayer, 1);
        EXPECT_EQ(t.boardMismatch(), "");

        // The reset destroys the copy and puts the pawn back.
        t.game->BackButtonPressed();
        t.runner.step(1);
        EXPECT_EQ(t.game->currentWhitePieces.size(), 16u);
        // Another object may bear the same name, so the check is that the search does not yield
        // the copy, not that it finds nothing. The old pointer is only compared, never followed.
        EXPECT_EQ(t.scene.find(c.name) == copy, false);
        EXPECT_EQ(t.boardMismatch(), "");
    }
}

}  // namespace
}  // namespace varnel::game::testing

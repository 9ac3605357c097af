// Carrying a piece with the pointer: pressed on a movable piece, let go over a target, on its
// own square or anywhere else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/camera.hpp"
#include "tests/game/support/test_table.hpp"

namespace varnel::game::testing {
namespace {

// Where the square `name` shows on the screen, or, for "table", a spot on the table beside
// the board.
platform::Vec2 ScreenPoint(TestTable& t, const std::string& name) {
    platform::Vec2 at{0.0f};
    if (name == "table") {
        at = platform::Vec2(
            t.scene.mainCamera()->worldToScreenPoint({0.4f, -0.015f, 0.0f}, t.scene.screenSize()));
    } else {
        EXPECT_TRUE(t.runner.screenPointOf(name, at)) << name;
    }
    return at;
}

int RingsShown(TestTable& t) {
    int n = 0;
    for (const Square* s : t.game->allSquares) n += s->circle->activeSelf() ? 1 : 0;
    return n;
}

TEST(PieceDrag, LetGoOverATargetPlaysTheMoveElsewhereTheDragIsUndone) {
    struct Case {
        std::vector<std::string> path;  // pressed on the first, let go on the last
        bool touchFirst;                // the piece was selected by a touch before
        std::string played;             // the square the piece ends on; empty: none
        bool staysSelected;             // let go over its own square
    };
    const Case cases[] = {
        {{"g1", "f3"}, false, "f3", false},
        {{"e2", "e4"}, true, "e4", false},  // the selected piece carried
        {{"e2", "e5"}, false, "", false},   // not one of its targets
        {{"e2", "d2"}, false, "", false},   // another own piece
        {{"e2", "table"}, false, "", false},
        {{"b1", "b3", "b1"}, false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.front() + " to " + c.path.back());
        TestTable t;
        ASSERT_TRUE(t.startTwoPlayer());
        Square& from = t.square(c.path.front());
        platform::SceneObject* piece = from.currentPiece;
        const platform::Vec3 rest = piece->transform().position();
        if (c.touchFirst) t.touch(c.path.front());

        t.runner.pressAt(ScreenPoint(t, c.path.front()));
        for (std::size_t i = 1; i < c.path.size(); ++i) {
            const platform::Vec2 at = ScreenPoint(t, c.path[i]);
            t.runner.dragTo(at);
            // The piece hovers over the board under the pointer, selected, its targets shown.
            const platform::Vec3 held = piece->transform().position();
            EXPECT_GT(held.y, 0.01f);
            const platform::Vec3 shown =
                t.scene.mainCamera()->worldToScreenPoint(held, t.scene.screenSize());
            EXPECT_LT(glm::length(platform::Vec2(shown) - at), 1.0f);
            EXPECT_EQ(t.game->selectedSquare, &from);
        }
        t.runner.releaseAt(ScreenPoint(t, c.path.back()));

        if (c.played.empty()) {
            EXPECT_EQ(piece->transform().position(), rest);
            EXPECT_EQ(t.game->currentPlayer, 0);
            EXPECT_TRUE(t.game->abstractBoard->moves().empty());
            EXPECT_EQ(t.game->selectedSquare, c.staysSelected ? &from : nullptr);
            // Waiting for a piece: the eight pawns' and two knights' rings.
            if (!c.staysSelected) {
                EXPECT_EQ(RingsShown(t), 10);
            }
            continue;
        }
        // The arm carries the move as after two touches.
        EXPECT_EQ(t.arms[0]->moves.empty(), false);
        ASSERT_TRUE(t.runUntilIdle());
        EXPECT_EQ(t.game->currentPlayer, 1);
        EXPECT_EQ(t.square(c.played).currentPiece, piece);
        EXPECT_EQ(t.boardMismatch(), "");
    }
}

// A press that does not move is a touch: touch then touch plays, and a tremble of a pixel or
// two lifts nothing.
TEST(PieceDrag, APressThatStaysPutIsATouch) {
    TestTable t;
    ASSERT_TRUE(t.startTwoPlayer());
    platform::SceneObject* knight = t.square("g1").currentPiece;
    const platform::Vec3 rest = knight->transform().position();
    const platform::Vec2 at = ScreenPoint(t, "g1");
    t.runner.pressAt(at);
    t.runner.dragTo(at + platform::Vec2(2.0f, 1.0f));
    EXPECT_EQ(knight->transform().position(), rest);
    t.runner.releaseAt(at + platform::Vec2(2.0f, 1.0f));
    EXPECT_EQ(t.game->selectedSquare, &t.square("g1"));
    t.touch("h3");
    ASSERT_TRUE(t.runUntilIdle());
    EXPECT_EQ(t.square("h3").currentPiece, knight);
    EXPECT_EQ(t.boardMismatch(), "");
}

}  // namespace
}  // namespace varnel::game::testing

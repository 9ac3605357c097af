// The match on the game's own scene: the arms' hands meet the pieces while their upper arms stay
// on the roots, a match played by touch keeps the models on the rules board, and only controls
// catch touches over the table.
#include "app/match/match_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/match/move_list.hpp"
#include "app/scene/contact_shadow.hpp"
#include "app/scene/game_scene.hpp"
#include "app/style/style.hpp"
#include "game/arm/Arm.h"
#include "game/arm/TableGeometry.h"
#include "game/match/Square.h"
#include "platform/core/camera.hpp"
#include "platform/core/headless_runner.hpp"
#include "platform/core/ui.hpp"
#include "tests/game/support/test_table.hpp"

namespace varnel::app {
namespace {

struct AppTable {
    platform::Log log{nullptr};
    platform::Scene scene{&log};
    platform::HeadlessRunner runner{scene, 1.0 / 60.0};
    TableScene table = buildGameScene(scene);
    MatchScene match = wireMatch(scene, table, nullptr);
    game::Game& game = *match.game;

    game::Square& square(const char* name) { return *game.squareLookup.at(name); }
    bool touchable() const {
        for (const game::Square* s : game.allSquares) {
            if (s->col->enabled()) return true;
        }
        return false;
    }
};

// Where the upper arm of `arm` ends: the piston's far end, one unit along its +z scaled.
platform::Vec3 upperArmEnd(platform::Scene& scene, const game::Arm& arm) {
    const std::string name = arm.object().name();
    const platform::SceneObject* upper =
        scene.find(name + "Carriage")->findChild(name + "UpperArm");
    const platform::Transform& piston = upper->findChild("Piston")->transform();
    return upper->transform().position() + upper->transform().forward() * piston.localScale().z;
}

// Whether a press on `o` reaches a control: it or an ancestor takes pointer events.
bool handled(const platform::SceneObject* o) {
    for (; o != nullptr; o = o->parent())
        for (const auto& c : o->components())
            if (c->receivesPointer()) return true;
    return false;
}

// The graphics in the tree under `o` (`seen`), and those that would catch a press without a
// control to take it (`swallowing`).
void collectGraphics(const platform::SceneObject& o, std::set<std::string>& seen,
                     std::vector<std::string>& swallowing) {
    for (const auto& c : o.components()) {
        const auto* g = dynamic_cast<const platform::UiGraphic*>(c.get());
        if (g == nullptr) continue;
        seen.insert(o.name());
        if (g->raycastTarget && !handled(&o)) swallowing.push_back(o.name());
    }
    for (const platform::SceneObject* child : o.children())
        collectGraphics(*child, seen, swallowing);
}

TEST(MatchScene, TheHandMeetsEachPieceAtItsHandHeight) {
    AppTable t;
    quickStart(t.scene, t.game, game::Game::GameMode::TwoPlayer, {"A", "B"});
    t.runner.step(3);
    // Pawns, queen, king and knight of both arms, near and far squares.
    for (const auto& c : {std::pair{"e2", "e4"}, std::pair{"e7", "e5"}, std::pair{"d1", "h5"},
                          std::pair{"e8", "e7"}, std::pair{"g1", "f3"}}) {
        game::Arm& arm = *t.game.arm[t.game.currentPlayer];
        platform::SceneObject* piece = t.square(c.first).currentPiece;
        ASSERT_NE(piece, nullptr);
        const platform::Vec3 grip =
            piece->transform().position() + platform::Vec3{0, arm.GetYPos(piece->name()), 0};
        ASSERT_TRUE(t.runner.click(c.first));
        ASSERT_TRUE(t.runner.click(c.second));
        ASSERT_TRUE(t.runner.runUntil([&] { return arm.moveTimer >= 1.0f; }, 120));
        t.runner.step(1);
        const platform::Vec3 hand = arm.hand->transform().position();
        EXPECT_LT(glm::distance(hand, grip), 0.001f)
            << c.first << " hand " << hand.x << "," << hand.y << "," << hand.z << " grip " << grip.x
            << "," << grip.y << "," << grip.z;
        EXPECT_LT(glm::distance(upperArmEnd(t.scene, arm), arm.transform().position()), 0.001f)
            << c.first;
        ASSERT_TRUE(t.runner.runUntil([&] { return t.touchable(); }, 1200));
        EXPECT_EQ(game::testing::modelMismatch(t.game), "");
    }
}

TEST(MatchScene, ContactShadowsLieUnderThePiecesAndFadeAsTheyRise) {
    AppTable t;
    quickStart(t.scene, t.game, game::Game::GameMode::TwoPlayer, {"A", "B"});
    t.runner.step(3);
    auto shadowOf = [](platform::SceneObject* piece) {
        return piece->findChild("ContactShadow")->getComponent<platform::MeshRenderer>();
    };
    // Whether the piece's shadow shows, flat at its feet on the surface at `height`.
    auto lies = [&](platform::SceneObject* piece, float height) {
        const platform::MeshRenderer* shadow = shadowOf(piece);
        const platform::Vec3 at = shadow->transform().position();
        const platform::Vec3 foot = piece->transform().position();
        return shadow->visible() && shadow->material.color.a > 0.5f &&
               shadow->material.color.a < 1.0f && std::abs(at.x - foot.x) < 1e-5f &&
               std::abs(at.z - foot.z) < 1e-5f && at.y > height && at.y < height + 0.001f &&
               shadow->transform().up().y > 0.9999f;
    };
    for (const auto* pieces : {&t.table.whitePieces, &t.table.blackPieces}) {
        for (platform::SceneObject* piece : *pieces)
            EXPECT_TRUE(lies(piece, 0.0f)) << piece->name();
    }
    // Tinting a piece's tree (as the menu does to the black pieces) leaves the shadow a shadow.
    shadowOf(t.table.blackPieces[0])->material.color = {0.075f, 0.075f, 0.075f, 1.0f};
    t.runner.step(1);
    EXPECT_TRUE(lies(t.table.blackPieces[0], 0.0f));

    // e4, d5, then exd5: the pawn's shadow fades out as the arm lifts it and back in on e4; the
    // captured pawn's lies on the table beside the board.
    platform::SceneObject* pawn = t.square("e2").currentPiece;
    platform::SceneObject* captured = t.square("d7").currentPiece;
    bool faded = false, goneWhileHigh = true;
    for (const auto& c : {std::pair{"e2", "e4"}, std::pair{"d7", "d5"}, std::pair{"e4", "d5"}}) {
        ASSERT_TRUE(t.runner.click(c.first));
        ASSERT_TRUE(t.runner.click(c.second));
        ASSERT_TRUE(t.runner.runUntil(
            [&] {
                const float height = pawn->transform().position().y;
                const platform::MeshRenderer* shadow = shadowOf(pawn);
                // One frame behind the arm, which moves the pawn after the shadow followed.
                if (height > 2 * ContactShadow::kFadeHeight) goneWhileHigh &= !shadow->visible();
                faded |= shadow->visible() && shadow->material.color.a < 0.3f;
                return t.touchable();
            },
            1200));
        t.runner.step(1);
    }
    EXPECT_TRUE(faded);
    EXPECT_TRUE(goneWhileHigh);
    EXPECT_TRUE(lies(pawn, 0.0f));
    EXPECT_GT(std::abs(captured->transform().position().x), game::kEdge);
    EXPECT_TRUE(lies(captured, game::kTableTop));
}

// A touch on a piece's body is the piece's, even where the square behind it can be touched:
// the knight's head stands in front of the g2 pawn's square.
TEST(MatchScene, ATouchOnAPieceIsForTheSquareItStandsOn) {
    AppTable t;
    quickStart(t.scene, t.game, game::Game::GameMode::TwoPlayer, {"A", "B"});
    t.runner.step(3);
    const platform::Camera& camera = *t.scene.mainCamera();
    const auto touchPiece = [&](const char* square, float height) {
        const platform::Vec3 at = t.square(square).Position() + platform::Vec3{0, height, 0};
        t.runner.clickAt(platform::Vec2(camera.worldToScreenPoint(at, t.scene.screenSize())));
    };
    for (const auto& [square, height] : {std::pair{"g1", 0.04f}, std::pair{"e2", 0.03f}}) {
        touchPiece(square, height);
        EXPECT_EQ(t.game.selectedSquare, &t.square(square)) << square;
        t.game.ClearSelection();
    }
    // A piece that cannot be touched now keeps the touch from the square behind it.
    touchPiece("g1", 0.04f);
    touchPiece("e7", 0.03f);
    EXPECT_EQ(t.game.selectedSquare, nullptr);
}

// A piece carried by its body and let go over an opponent's piece on one of its targets
// captures it: the carried piece's own body is out of the way, the other one counts for its
// square.
TEST(MatchScene, APieceDraggedOntoAPieceItCanTakeCapturesIt) {
    AppTable t;
    quickStart(t.scene, t.game, game::Game::GameMode::TwoPlayer, {"A", "B"});
    t.runner.step(3);
    // Where a point `height` over the square's centre shows.
    const auto at = [&](const char* square, float height) {
        const platform::Vec3 p = t.square(square).Position() + platform::Vec3{0, height, 0};
        return platform::Vec2(t.scene.mainCamera()->worldToScreenPoint(p, t.scene.screenSize()));
    };
    const auto play = [&](const char* from, const char* to, float toHeight) {
        t.runner.pressAt(at(from, 0.03f));
        t.runner.dragTo(at(to, toHeight));
        t.runner.releaseAt(at(to, toHeight));
        ASSERT_FALSE(t.touchable()) << from << to;  // the arm is under way
        ASSERT_TRUE(t.runner.runUntil([&] { return t.touchable(); }, 1200)) << from << to;
    };
    play("e2", "e4", 0.0f);
    play("d7", "d5", 0.0f);
    platform::SceneObject* pawn = t.square("e4").currentPiece;
    play("e4", "d5", 0.03f);
    EXPECT_EQ(t.square("d5").currentPiece, pawn);
    EXPECT_EQ(t.game.abstractBoard->squares[27], 1);  // a white pawn on d5
}

// Whether the frame shows one set of letters and their tops point away from the camera, along
// its line of sight give or take a quarter turn's half.
bool lettersReadFromTheCamera(platform::Scene& scene) {
    const platform::Vec3 forward = scene.mainCamera()->transform().forward();
    const platform::Vec3 away = glm::normalize(platform::Vec3(forward.x, 0.0f, forward.z));
    int shown = 0;
    bool upright = false;
    for (const platform::SceneObject* letters : scene.find("BoardLetters")->children()) {
        if (!letters->activeSelf()) continue;
        ++shown;
        // A glyph's square runs from its top left corner (vertex 0) to its bottom left (3).
        const auto& v = letters->getComponent<platform::MeshRenderer>()->mesh->vertices;
        const platform::Vec3 top = glm::normalize(v[0].position - v[3].position);
        upright = glm::dot(top, away) > std::cos(glm::radians(45.0f));
    }
    return shown == 1 && upright;
}

// In check, the mark rings the king clear of its foot; the frame's letters read upright from
// the camera, and turn with it to black's side.
TEST(MatchScene, TheCheckMarkRingsTheKingAndTheLettersReadFromTheCamera) {
    AppTable t;
    quickStart(t.scene, t.game, game::Game::GameMode::TwoPlayer, {"A", "B"});
    t.runner.step(3);
    EXPECT_TRUE(lettersReadFromTheCamera(t.scene));
    for (const char* square : {"e2", "e4", "f7", "f5", "d1", "h5"}) {
        ASSERT_TRUE(t.runner.runUntil([&] { return t.touchable(); }, 1200)) << square;
        ASSERT_TRUE(t.runner.click(square)) << square;
    }
    ASSERT_TRUE(t.runner.runUntil([&] { return t.touchable(); }, 1200));
    EXPECT_TRUE(lettersReadFromTheCamera(t.scene));  // from black's side now

    game::Square& king = t.square("e8");
    ASSERT_TRUE(king.checkmateShown);
    ASSERT_TRUE(king.circle->activeInHierarchy());
    // The ring's inner edge and the widest point of the king's foot, from the square's middle.
    const auto fromMiddle = [&](const platform::Mat4& world, const platform::Vertex& v) {
        const platform::Vec3 p = platform::Vec3(world * platform::Vec4(v.position, 1.0f));
        return std::pair{
            glm::length(platform::Vec2(p.x - king.Position().x, p.z - king.Position().z)), p.y};
    };
    float ringInner = INFINITY, footOuter = 0.0f;
    for (const platform::Vertex& v : king.meshRenderer->mesh->vertices)
        ringInner =
            std::min(ringInner, fromMiddle(king.circle->transform().worldMatrix(), v).first);
    const platform::SceneObject& piece = *king.currentPiece;
    for (const platform::Vertex& v : piece.getComponent<platform::MeshRenderer>()->mesh->vertices) {
        const auto [out, height] = fromMiddle(piece.transform().worldMatrix(), v);
        if (height < 0.01f) footOuter = std::max(footOuter, out);
    }
    EXPECT_GT(ringInner, footOuter + 0.001f);
}

TEST(MatchScene, OnlyControlsCatchTouchesOverTheTable) {
    AppTable t;
    std::set<std::string> seen;
    std::vector<std::string> swallowing;
    for (const platform::SceneObject* root : t.scene.roots())
        collectGraphics(*root, seen, swallowing);
    EXPECT_EQ(swallowing, std::vector<std::string>{});
    // The pictures that the match shows over the board were looked at.
    for (const char* name :
         {"MessageBox", "ThinkingFrame", "ThinkingBar", "WinnerName", "PlayerName1"})
        EXPECT_TRUE(seen.contains(name)) << name;
}

// The move list: closed at the start, opened by its toggle, scrolled to the latest move, which
// is lit; hidden on a tall screen.
TEST(MatchScene, TheMoveListOpensShowsTheMovesAndHidesOnATallScreen) {
    AppTable t;
    quickStart(t.scene, t.game, game::Game::GameMode::TwoPlayer, {"A", "B"});
    t.runner.step(3);
    const auto* list = t.scene.findObjectOfType<MoveList>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->toggle->activeSelf());
    EXPECT_FALSE(list->panel->activeSelf());
    ASSERT_TRUE(t.runner.click("MoveListButton"));
    t.runner.step(1);
    EXPECT_TRUE(list->panel->activeSelf());
    for (const auto& [from, to] :
         {std::pair{"e2", "e4"}, std::pair{"e7", "e5"}, std::pair{"g1", "f3"}}) {
        ASSERT_TRUE(t.runner.runUntil([&] { return t.touchable(); }, 600));
        t.runner.click(from);
        t.runner.click(to);
        t.runner.step(1);
    }
    t.runner.step(2);
    EXPECT_EQ(list->lines[0]->text(), "1. e4 e5");
    EXPECT_EQ(list->lines[1]->text(), "2. Nf3");
    EXPECT_EQ(list->lines[1]->color, style::colour::kAccent);
    EXPECT_EQ(list->lines[0]->color, style::colour::kText);

    t.scene.setScreenSize({360, 640});
    t.runner.step(1);
    EXPECT_FALSE(list->toggle->activeSelf());
    EXPECT_FALSE(list->panel->activeSelf());
}

}  // namespace
}  // namespace varnel::app

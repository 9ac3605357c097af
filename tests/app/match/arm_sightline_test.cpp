// Neither player ever has an arm's support across the board: while the arms play a quiet move,
// captures carried to the drop-off points, both castlings and a promotion, no ray from either
// camera to a square's centre meets a rail or a carriage (with its mast and shoulder). The upper
// arm from the shoulder, the root and everything beyond it are the arm, which may pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/match/match_scene.hpp"
#include "app/scene/game_scene.hpp"
#include "game/arm/Arm.h"
#include "game/arm/TableGeometry.h"
#include "game/match/Square.h"
#include "platform/core/headless_runner.hpp"
#include "platform/core/mesh_renderer.hpp"

namespace varnel::app {
namespace {

using platform::Vec3;

struct Triangle {
    Vec3 a, b, c;
};

// One mesh where it stands now: its triangles and their bounding box.
struct Part {
    Vec3 low{1e9f}, high{-1e9f};
    std::vector<Triangle> triangles;
};

// Whether the segment from `from` to `to` meets the part's bounding box (the slab test).
bool mayCross(Vec3 from, Vec3 to, const Part& part) {
    float enter = 0, leave = 1;
    for (int axis = 0; axis < 3; ++axis) {
        const float d = to[axis] - from[axis];
        if (std::abs(d) < 1e-9f) {
            if (from[axis] < part.low[axis] || from[axis] > part.high[axis]) return false;
            continue;
        }
        float t0 = (part.low[axis] - from[axis]) / d, t1 = (part.high[axis] - from[axis]) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    return enter <= leave;
}

// Whether the segment from `from` to `to` passes through the triangle (Moller-Trumbore).
bool crosses(Vec3 from, Vec3 to, const Triangle& t) {
    const Vec3 direction = to - from;
    const Vec3 ab = t.b - t.a, ac = t.c - t.a;
    const Vec3 p = glm::cross(direction, ac);
    const float det = glm::dot(ab, p);
    if (std::abs(det) < 1e-12f) return false;
    const Vec3 s = from - t.a;
    const float u = glm::dot(s, p) / det;
    if (u < 0 || u > 1) return false;
    const Vec3 q = glm::cross(s, ab);
    const float v = glm::dot(direction, q) / det;
    if (v < 0 || u + v > 1) return false;
    const float along = glm::dot(ac, q) / det;
    return along > 0 && along < 1;
}

// Every mesh in the tree under `o`, where it is now, leaving out the subtree named `skip`.
void collect(const platform::SceneObject& o, const std::string& skip, std::vector<Part>& out) {
    if (o.name() == skip) return;
    if (const auto* r = o.getComponent<platform::MeshRenderer>(); r != nullptr && r->visible()) {
        const platform::Mat4 world = o.transform().worldMatrix();
        auto at = [&](std::uint32_t i) {
            return Vec3(world * platform::Vec4(r->mesh->vertices[i].position, 1.0f));
        };
        Part& part = out.emplace_back();
        for (std::size_t i = 0; i + 2 < r->mesh->indices.size(); i += 3) {
            const Triangle t{at(r->mesh->indices[i]), at(r->mesh->indices[i + 1]),
                             at(r->mesh->indices[i + 2])};
            part.triangles.push_back(t);
            for (const Vec3& corner : {t.a, t.b, t.c}) {
                part.low = glm::min(part.low, corner);
                part.high = glm::max(part.high, corner);
            }
        }
    }
    for (const platform::SceneObject* child : o.children()) collect(*child, skip, out);
}

struct SightTable {
    platform::Log log{nullptr};
    platform::Scene scene{&log};
    platform::HeadlessRunner runner;
    TableScene table = buildGameScene(scene);
    MatchScene match = wireMatch(scene, table, nullptr);
    std::array<Vec3, 2> eyes{};  // white's camera, and the same turned to face black
    int framesLooked = 0;

    explicit SightTable(platform::Vec2 screen) : runner(scene, 1.0 / 60.0, screen) {
        runner.step(1);  // the camera takes its place for the screen
        quickStart(scene, *match.game, game::Game::GameMode::TwoPlayer, {"A", "B"});
        const Vec3 eye = table.camera->transform().position();
        eyes = {eye, Vec3(-eye.x, eye.y, -eye.z)};
    }

    // The supports of both arms in their current place: everything but the upper arm.
    std::vector<Part> supports() const {
        std::vector<Part> parts;
        for (const char* arm : {"Arm1", "Arm2"}) {
            const std::string name = arm;
            collect(*scene.find(name + "Rail"), name + "UpperArm", parts);
        }
        return parts;
    }

    // The first square that a support hides from a camera now, as "square from camera N".
    std::optional<std::string> hidden() const {
        const std::vector<Part> parts = supports();
        for (int camera = 0; camera < 2; ++camera) {
            for (int file = 0; file < 8; ++file) {
                for (int rank = 0; rank < 8; ++rank) {
                    const Vec3 centre = game::SquareCentre(file, rank);
                    for (const Part& part : parts) {
                        if (!mayCross(eyes[camera], centre, part)) continue;
                        for (const Triangle& t : part.triangles) {
                            if (crosses(eyes[camera], centre, t))
                                return std::string(1, static_cast<char>('a' + file)) +
                                       std::to_string(rank + 1) + " from camera " +
                                       std::to_string(camera);
                        }
                    }
                }
            }
        }
        return std::nullopt;
    }

    bool touchable() const {
        for (const game::Square* s : match.game->allSquares) {
            if (s->col->enabled()) return true;
        }
        return false;
    }

    // Plays a move by touch and looks along every ray in every frame until its arm is back.
    void play(const char* from, const char* to, int promotionOption = -1) {
        game::Game& game = *match.game;
        ASSERT_TRUE(runner.click(from)) << from;
        ASSERT_TRUE(runner.click(to)) << to;
        game::Arm& arm = *game.arm[game.currentPlayer];
        bool chosen = promotionOption < 0, moved = false;
        for (int frame = 0; frame < 900; ++frame) {
            runner.step(1);
            ++framesLooked;
            moved = moved || arm.moveTimer < 1.0f;
            if (const auto square = hidden()) FAIL() << from << to << ": " << *square;
            if (!chosen && game.optionButtons[promotionOption]->object().activeInHierarchy()) {
                game.OptionChosen(promotionOption);
                chosen = true;
            }
            if (chosen && moved && arm.moves.empty() && arm.moveTimer >= 1.0f) return;
        }
        FAIL() << from << to << " did not finish";
    }
};

// On a wide screen and on a tall one, where the camera stands elsewhere.
class ArmSightlines : public ::testing::TestWithParam<platform::Vec2> {};

TEST_P(ArmSightlines, NoSupportStandsBetweenACameraAndAnySquare) {
    SightTable t(GetParam());
    ASSERT_FALSE(t.hidden()) << "at rest: " << *t.hidden();
    t.runner.step(3);
    // Quiet moves, both castlings, captures by both arms to both drop-off points, and a pawn
    // that takes its way to promotion.
    const std::vector<std::array<const char*, 2>> moves = {
        {"e2", "e4"}, {"e7", "e5"}, {"g1", "f3"}, {"g8", "f6"}, {"f1", "c4"}, {"f8", "c5"},
        {"e1", "g1"}, {"e8", "g8"}, {"a2", "a4"}, {"c5", "f2"}, {"f1", "f2"}, {"b7", "b5"},
        {"a4", "b5"}, {"a7", "a6"}, {"b5", "a6"}, {"c8", "b7"}, {"a6", "b7"}, {"b8", "c6"}};
    for (const auto& [from, to] : moves) {
        t.play(from, to);
        if (HasFailure()) return;
        ASSERT_TRUE(t.runner.runUntil([&] { return t.touchable(); }, 600)) << from << to;
    }
    t.play("b7", "a8", 1);
    EXPECT_GT(t.framesLooked, 18 * 60);
}

INSTANTIATE_TEST_SUITE_P(Screens, ArmSightlines,
                         ::testing::Values(platform::Vec2(1280, 720), platform::Vec2(720, 1280)),
                         [](const auto& screen) {
                             return screen.param.x > screen.param.y ? "Wide" : "Tall";
                         });

}  // namespace
}  // namespace varnel::app

#include "app/scene/board_letters.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/models/board_model.hpp"
#include "app/scene/board_glyphs.hpp"
#include "app/scene/scene_parts.hpp"
#include "game/arm/TableGeometry.h"
#include "platform/core/camera.hpp"

namespace varnel::app {

using game::kEdge;
using platform::Vec2;
using platform::Vec3;
namespace {

constexpr char kGlyphs[] = "abcdefgh12345678";
constexpr int kCells = 4;  // the picture holds the 16 glyphs in 4 rows of 4
constexpr int kCellPixels = 64;
// A glyph's square on the frame: a digit is 0.6 of it, nearly the frame's flat top.
constexpr float kLetterSide = 0.02f;
// Inlaid maple, like the light squares under the room's light.
constexpr platform::Color kInk{0.93f, 0.83f, 0.64f, 1.0f};

std::shared_ptr<const platform::Sprite> glyphSheet() {
    std::vector<paint::Layer> layers;
    const float cell = 2.0f / kCells;
    for (int k = 0; k < 16; ++k) {
        const Vec2 centre{-1.0f + cell * (static_cast<float>(k % kCells) + 0.5f),
                          1.0f - cell * (static_cast<float>(k / kCells) + 0.5f)};
        layers.push_back(boardLabel(kGlyphs[k], centre, 0.6f * cell, {1, 1, 1, 1}, 0.15f));
    }
    return paint::paint("board letters", kCells * kCellPixels, layers);
}

// Glyph k's square lying flat at `at`, its top turned `yaw` degrees from +z about y.
platform::Mesh glyphQuad(int k, Vec3 at, float yaw) {
    platform::Mesh quad = platform::meshes::sprite({kLetterSide, kLetterSide});
    // Facing up, the picture's top towards +z, then turned.
    const platform::Quat turn =
        platform::angleAxis(yaw, Vec3(0, 1, 0)) * platform::angleAxis(90.0f, Vec3(1, 0, 0));
    const Vec2 cell{static_cast<float>(k % kCells), static_cast<float>(k / kCells)};
    for (auto& v : quad.vertices) {
        v.position = turn * v.position + at;
        v.normal = turn * v.normal;
        v.uv = (cell + v.uv) / static_cast<float>(kCells);
    }
    return quad;
}

}  // namespace

void FaceTheCamera::follow() {
    const platform::Camera* camera = scene().mainCamera();
    const auto& turns = object().children();
    if (camera == nullptr || turns.empty()) return;
    const Vec3 forward = camera->transform().forward();
    if (std::abs(forward.x) + std::abs(forward.z) < 1e-4f) return;  // straight down: keep
    const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
    const auto count = static_cast<long>(turns.size());
    const long nearest =
        ((std::lround(yaw / 360.0f * static_cast<float>(count)) % count) + count) % count;
    for (long k = 0; k < count; ++k) {
        if (turns[static_cast<std::size_t>(k)]->activeSelf() != (k == nearest))
            turns[static_cast<std::size_t>(k)]->setActive(k == nearest);
    }
}

platform::SceneObject& buildBoardLetters(platform::Scene& scene, platform::SceneObject* parent) {
    platform::SceneObject& letters = scene.createObject("BoardLetters", parent);
    // Along the middle of the frame's flat top, just above it.
    const float out = kEdge + 0.5f * (kBoardFrameFlatFrom + kBoardFrameFlatTo);
    const float y = kBoardFrameTop + 0.0002f;
    const auto sheet = glyphSheet();
    const platform::Material ink{kInk, 0.0f, true};
    for (int quarter = 0; quarter < 4; ++quarter) {
        const float yaw = 90.0f * static_cast<float>(quarter);
        platform::Mesh mesh;
        for (int i = 0; i < 8; ++i) {
            const float along = game::SquareCentre(i, i).x;  // = its z for the rank
            for (const float side : {-out, out}) {
                mesh.append(glyphQuad(i, Vec3(along, y, side), yaw));
                mesh.append(glyphQuad(8 + i, Vec3(side, y, along), yaw));
            }
        }
        platform::SceneObject& turned =
            meshObject(scene, "Turned" + std::to_string(static_cast<int>(yaw)), &letters,
                       std::make_shared<const platform::Mesh>(std::move(mesh)), ink, false);
        turned.getComponent<platform::MeshRenderer>()->texture = sheet;
    }
    letters.addComponent<FaceTheCamera>();
    return letters;
}

}  // namespace varnel::app

#include "app/scene/board_letters.hpp"

#include <array>
#include <cmath>
#include <string>

#include "app/models/board_model.hpp"
#include "app/scene/board_glyphs.hpp"
#include "app/scene/scene_parts.hpp"
#include "game/arm/TableGeometry.h"
#include "platform/core/camera.hpp"

namespace varnel::app {

using game::kEdge;
using platform::Vec3;
namespace {

constexpr int kLetterPixels = 64;
// The picture's side on the frame: a digit is 0.6 of it, nearly the frame's flat top.
constexpr float kLetterSide = 0.02f;
// Inlaid maple, like the light squares under the room's light.
constexpr platform::Color kInk{0.93f, 0.83f, 0.64f, 1.0f};

// A flat square facing up, the picture's top towards +z.
std::shared_ptr<const platform::Mesh> letterMesh() {
    platform::Mesh mesh = platform::meshes::sprite({kLetterSide, kLetterSide});
    const platform::Quat up = platform::angleAxis(90.0f, Vec3(1, 0, 0));
    for (auto& v : mesh.vertices) {
        v.position = up * v.position;
        v.normal = up * v.normal;
    }
    return std::make_shared<const platform::Mesh>(std::move(mesh));
}

std::shared_ptr<const platform::Sprite> letterSprite(char c) {
    const paint::Layer layers[] = {boardLabel(c, {0.0f, 0.0f}, 1.2f, {1, 1, 1, 1}, 0.15f)};
    return paint::paint(std::string("board letter ") + c, kLetterPixels, layers);
}

}  // namespace

void FaceTheCamera::follow() {
    const platform::Camera* camera = scene().mainCamera();
    if (camera == nullptr) return;
    const Vec3 forward = camera->transform().forward();
    if (std::abs(forward.x) + std::abs(forward.z) < 1e-4f) return;  // straight down: keep
    const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
    if (turned_ && std::abs(yaw - yaw_) < 0.01f) return;
    yaw_ = yaw;
    turned_ = true;
    const platform::Quat turn = platform::angleAxis(yaw, Vec3(0, 1, 0));
    for (platform::SceneObject* letter : object().children())
        letter->transform().setLocalRotation(turn);
}

platform::SceneObject& buildBoardLetters(platform::Scene& scene, platform::SceneObject* parent) {
    platform::SceneObject& letters = scene.createObject("BoardLetters", parent);
    const auto mesh = letterMesh();
    // Along the middle of the frame's flat top, just above it.
    const float out = kEdge + 0.5f * (kBoardFrameFlatFrom + kBoardFrameFlatTo);
    const float y = kBoardFrameTop + 0.0002f;
    platform::Material ink{kInk, 0.0f, true};
    for (int i = 0; i < 8; ++i) {
        const float along = game::SquareCentre(i, i).x;  // = its z for the rank
        const std::array<std::pair<char, std::array<Vec3, 2>>, 2> marks{
            {{static_cast<char>('a' + i), {Vec3(along, y, -out), Vec3(along, y, out)}},
             {static_cast<char>('1' + i), {Vec3(-out, y, along), Vec3(out, y, along)}}}};
        for (const auto& [c, places] : marks) {
            const auto sprite = letterSprite(c);
            for (const Vec3& at : places) {
                platform::SceneObject& o =
                    meshObject(scene, std::string(1, c), &letters, mesh, ink, false);
                o.getComponent<platform::MeshRenderer>()->texture = sprite;
                o.transform().setLocalPosition(at);
            }
        }
    }
    letters.addComponent<FaceTheCamera>();
    return letters;
}

}  // namespace varnel::app

#include "app/scene/table_scene.hpp"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "app/models/arm_model.hpp"
#include "app/models/board_model.hpp"
#include "app/models/piece_models.hpp"
#include "app/models/room_model.hpp"
#include "app/scene/board_letters.hpp"
#include "app/scene/camera_framing.hpp"
#include "app/scene/contact_shadow.hpp"
#include "app/scene/scene_parts.hpp"
#include "game/arm/TableGeometry.h"
#include "platform/core/camera.hpp"
#include "platform/core/collider.hpp"
#include "platform/core/light.hpp"
#include "platform/core/mesh_renderer.hpp"
#include "platform/core/ui.hpp"

namespace varnel::app {

using game::kArmLift;
using game::kReach;
using game::kSquare;
using game::kTableTop;
namespace {

using platform::Color;

platform::Material wood(Color color, float smoothness, float grain, bool alongZ) {
    platform::Material m{color, smoothness, false};
    m.grain = grain;
    m.grainAlongZ = alongZ;
    return m;
}
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

constexpr Color kIvory{0.93f, 0.89f, 0.80f, 1.0f};
constexpr Color kEbony{0.13f, 0.115f, 0.11f, 1.0f};
constexpr Color kRingOrange{1.0f, 0.75f, 0.0f, 1.0f};
// A soft warm tint over a square, lit like the wood under it.
constexpr Color kLastMoveTint{1.0f, 0.84f, 0.30f, 0.38f};
// A little past the widest foot, so the falloff darkens the board just around it.
constexpr float kShadowRadius = 0.026f;

// A collider on the model's own triangles, so that a touch on a piece is the piece's and a
// touch past its outline goes on to the square behind.
void addMeshCollider(SceneObject& o, std::shared_ptr<const platform::Mesh> mesh) {
    Vec3 low(INFINITY), high(-INFINITY);
    for (const platform::Vertex& v : mesh->vertices) {
        low = glm::min(low, v.position);
        high = glm::max(high, v.position);
    }
    auto& collider = o.addComponent<platform::Collider>();
    collider.shape = platform::ColliderShape::Mesh;
    collider.center = (low + high) * 0.5f;
    collider.size = high - low;
    collider.mesh = std::move(mesh);
}

void buildBoard(platform::Scene& scene, TableScene& table) {
    // The flat surfaces only receive shadows: nothing stands under them to be shaded. Maple and
    // walnut squares with their grain crossing from one colour to the other, in a bevelled
    // walnut frame whose grain runs along each strip.
    SceneObject& board = meshObject(scene, "Board", nullptr, boardSlabMesh(),
                                    wood({0.30f, 0.17f, 0.09f, 1}, 0.4f, 0.0f, false), false);
    meshObject(scene, "FrameSides", &board, boardFrameMesh(true),
               wood({0.34f, 0.19f, 0.10f, 1}, 0.6f, 0.35f, true), false);
    meshObject(scene, "FrameEnds", &board, boardFrameMesh(false),
               wood({0.34f, 0.19f, 0.10f, 1}, 0.6f, 0.35f, false), false);
    meshObject(scene, "LightSquares", &board, lightSquaresMesh(),
               wood({0.90f, 0.80f, 0.62f, 1}, 0.5f, 0.15f, false), false);
    meshObject(scene, "DarkSquares", &board, darkSquaresMesh(),
               wood({0.47f, 0.29f, 0.16f, 1}, 0.5f, 0.35f, true), false);
    buildBoardLetters(scene, &board);
    platform::Material tableTop = wood({0.17f, 0.10f, 0.065f, 1}, 0.3f, 0.35f, false);
    tableTop.grainDensity = 30.0f;
    table.surface = &meshObject(scene, "Table", nullptr, tableMesh(), tableTop, false);
    // The top catches touches around and between the squares, under everything else.
    auto& surface = table.surface->addComponent<platform::Collider>();
    surface.center = {0.0f, kTableTop - 0.0225f, 0.0f};
    surface.size = {1.9f, 0.045f, 1.9f};

    SceneObject& squares = scene.createObject("Squares");
    const auto ring = ringMesh();
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            const int rank = 7 - i;
            const std::string name =
                std::string(1, static_cast<char>('a' + j)) + std::to_string(rank + 1);
            SceneObject& square = scene.createObject(name, &squares);
            square.transform().setPosition(game::SquareCentre(j, rank));
            auto& collider = square.addComponent<platform::Collider>();
            collider.size = Vec3(kSquare, 0.004f, kSquare);
            SceneObject& circle =
                meshObject(scene, "Circle", &square, ring, {kRingOrange, 0.0f, true}, false);
            circle.setActive(false);
            // The ring's pulse is a fraction of a pixel: fine at the ambient frame rate.
            circle.getComponent<platform::MeshRenderer>()->motion = platform::Motion::Ambient;
            table.squares[8 * i + j] = &square;
        }
    }
    // Drawn before the pieces' contact shadows, which lie at the same height: the shadow darkens
    // the tint, as it darkens the wood.
    platform::Mesh tint = platform::meshes::box(Vec3(kSquare, 0.0002f, kSquare));
    for (auto& v : tint.vertices) v.position.y += 0.0002f;
    const auto tintMesh = std::make_shared<const platform::Mesh>(std::move(tint));
    for (std::size_t end = 0; end < table.lastMove.size(); ++end) {
        SceneObject& mark = meshObject(scene, end == 0 ? "LastMoveFrom" : "LastMoveTo", &squares,
                                       tintMesh, {kLastMoveTint, 0.5f, false}, false);
        mark.setActive(false);
        table.lastMove[end] = &mark;
    }
}

void buildPieces(platform::Scene& scene, TableScene& table) {
    // Back-rank layout by element: castles 8 and 11, bishops 9 and 10, king 12, knights 13 and
    // 14, queen 15 (elements 14 and 15 are the models promotion copies).
    struct Placed {
        const char* name;
        int file;
    };
    const Placed backRank[8] = {{"Castle", 0}, {"Bishop", 2}, {"Bishop", 5}, {"Castle", 7},
                                {"King", 4},   {"Knight", 1}, {"Knight", 6}, {"Queen", 3}};
    for (int side = 0; side < 2; ++side) {
        const bool white = side == 0;
        auto& pieces = white ? table.whitePieces : table.blackPieces;
        SceneObject& group = scene.createObject(white ? "WhitePieces" : "BlackPieces");
        // Polished: the room's sheen runs along each piece's curves.
        const platform::Material material{white ? kIvory : kEbony, white ? 0.7f : 0.85f, false};
        const float yaw = white ? 0.0f : 180.0f;
        auto place = [&](int element, const char* name, int file, int rank) {
            SceneObject& piece = meshObject(scene, name, &group, pieceMesh(name), material);
            addMeshCollider(piece, pieceMesh(name));
            piece.transform().setPosition(game::SquareCentre(file, rank));
            piece.transform().setRotation(platform::angleAxis(yaw, Vec3(0, 1, 0)));
            addContactShadow(scene, piece, kShadowRadius, 0.7f);
            pieces[element] = &piece;
        };
        for (int file = 0; file < 8; ++file) place(file, "Pawn", file, white ? 1 : 6);
        for (int k = 0; k < 8; ++k) place(8 + k, backRank[k].name, backRank[k].file, white ? 0 : 7);
    }
}

void buildCameraAndLight(platform::Scene& scene, TableScene& table) {
    table.camParent = &scene.createObject("CameraParent");
    table.camera = &scene.createObject("Camera", table.camParent);
    auto& camera = table.camera->addComponent<platform::Camera>();
    camera.fieldOfView = 49.0f;
    auto& framing = table.camera->addComponent<CameraFraming>();
    framing.camera = &camera;
    // Wide: far enough back that the captured pieces beside the board (x = +-0.6) stay in the
    // picture. Tall: over the near edge, wide enough for the rows of captured pieces.
    framing.wide = {{0.0f, 0.50f, -0.58f}, {0.0f, -0.03f, 0.035f}, 44.0f};
    framing.tall = {{0.0f, 0.66f, -0.40f}, {0.0f, -0.02f, 0.03f}, 50.0f};
    framing.frame(scene.screenSize().x / scene.screenSize().y);
    camera.nearClip = 0.02f;
    camera.farClip = 10.0f;

    SceneObject& light = scene.createObject("KeyLight");
    light.transform().setRotation(
        glm::quatLookAtLH(glm::normalize(Vec3(0.45f, -1.0f, 0.6f)), Vec3(0, 1, 0)));
    auto& key = light.addComponent<platform::Light>();
    key.color = {1.0f, 0.95f, 0.86f, 1.0f};
    key.intensity = 1.05f;
    scene.environment().ambient = {0.40f, 0.42f, 0.48f, 1.0f};
    scene.environment().background = {0.07f, 0.08f, 0.10f, 1.0f};
}

}  // namespace

TableScene buildTable(platform::Scene& scene) {
    TableScene table;
    buildRoom(scene);
    buildBoard(scene, table);
    buildPieces(scene, table);
    buildCameraAndLight(scene, table);
    const float restHeight = 0.11f + kArmLift;
    table.arms[0] =
        &buildArm(scene, "Arm1", Vec3(-0.30f, restHeight, -0.05f - kReach), false, kWhiteArmLook);
    table.arms[1] =
        &buildArm(scene, "Arm2", Vec3(0.30f, restHeight, 0.05f + kReach), true, kBlackArmLook);
    return table;
}

}  // namespace varnel::app

#include "app/models/board_model.hpp"

#include <array>
#include <cmath>

#include "game/arm/TableGeometry.h"

namespace varnel::app {

using game::kEdge;
using game::kSquare;
using game::kTableTop;
namespace {

using platform::Mesh;
using platform::Vec2;
using platform::Vec3;
namespace meshes = platform::meshes;

constexpr float kSquareThickness = 0.003f;
constexpr float kFrameWidth = kBoardFrameWidth;

std::shared_ptr<const Mesh> squares(bool light) {
    Mesh mesh;
    for (int file = 0; file < 8; ++file) {
        for (int rank = 0; rank < 8; ++rank) {
            // a1 (file 0, rank 0) is a dark square.
            if (((file + rank) % 2 == 1) != light) continue;
            const Vec3 centre = game::SquareCentre(file, rank) + Vec3(0, -kSquareThickness / 2, 0);
            mesh.append(meshes::box(Vec3(kSquare, kSquareThickness, kSquare)), centre);
        }
    }
    return std::make_shared<const Mesh>(std::move(mesh));
}

}  // namespace

std::shared_ptr<const Mesh> lightSquaresMesh() {
    return squares(true);
}
std::shared_ptr<const Mesh> darkSquaresMesh() {
    return squares(false);
}

std::shared_ptr<const Mesh> boardSlabMesh() {
    Mesh mesh = meshes::box(Vec3(2 * kEdge, 0.014f, 2 * kEdge));
    for (auto& v : mesh.vertices) v.position.y -= kSquareThickness + 0.007f;
    return std::make_shared<const Mesh>(std::move(mesh));
}

std::shared_ptr<const Mesh> boardFrameMesh(bool alongZ) {
    // The strip's cross-section from the squares' edge outward: an inner bevel down to the
    // squares, a flat top, a wide outer bevel and a straight side.
    const Vec2 section[] = {{0.0f, -0.017f},
                            {kFrameWidth, -0.017f},
                            {kFrameWidth, -0.006f},
                            {kBoardFrameFlatTo, kBoardFrameTop},
                            {kBoardFrameFlatFrom, kBoardFrameTop},
                            {0.0f, -0.0005f}};
    const float halfLength = kEdge + kFrameWidth;
    Mesh strip = meshes::extrude(section, 2 * halfLength);
    // Mitred ends: each point of the section ends on the corner's diagonal, as far along as it
    // lies out from the squares, so the four strips meet edge to edge and the grain turns there
    // instead of two strips overlapping (and fighting for depth) in a square at each corner.
    for (auto& v : strip.vertices) {
        if (std::abs(v.position.z) > halfLength * 0.5f)
            v.position.z = std::copysign(kEdge + v.position.x, v.position.z);
    }
    Mesh mesh;
    for (float turn : alongZ ? std::array{0.0f, 180.0f} : std::array{90.0f, 270.0f}) {
        const platform::Quat q = platform::angleAxis(turn, Vec3(0, 1, 0));
        Mesh side = strip;
        for (auto& v : side.vertices) {
            v.position = q * (v.position + Vec3(kEdge, 0, 0));
            v.normal = q * v.normal;
        }
        mesh.append(side);
    }
    return std::make_shared<const Mesh>(std::move(mesh));
}

std::shared_ptr<const Mesh> tableMesh() {
    // The top is where the arms set captured pieces down beside the board.
    const Vec2 profile[] = {{0, -0.06f},      {0.95f, -0.06f},    {0.98f, -0.045f},
                            {0.98f, -0.025f}, {0.96f, kTableTop}, {0, kTableTop}};
    return std::make_shared<const Mesh>(meshes::lathe(profile, 96, 30.0f));
}

std::shared_ptr<const Mesh> ringMesh() {
    Mesh ring = meshes::torus(kSquare * 0.4f, 0.0017f, 40, 8);
    for (auto& v : ring.vertices) v.position.y = v.position.y * 0.5f + 0.0012f;
    return std::make_shared<const Mesh>(std::move(ring));
}

}  // namespace varnel::app

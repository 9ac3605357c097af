#include "app/models/board_model.hpp"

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

std::shared_ptr<const Mesh> boardFrameMesh() {
    // A square slab under the squares with a raised strip along each side.
    const float half = kEdge + 0.022f;
    Mesh mesh = meshes::box(Vec3(2 * half, 0.016f, 2 * half));
    for (auto& v : mesh.vertices) v.position.y -= 0.0085f;
    for (int side = 0; side < 4; ++side) {
        const bool alongX = side < 2;
        const float offset = (side % 2 == 0 ? -1.0f : 1.0f) * (half - 0.006f);
        const Vec3 size = alongX ? Vec3(2 * half, 0.004f, 0.012f) : Vec3(0.012f, 0.004f, 2 * half);
        mesh.append(meshes::box(size),
                    alongX ? Vec3(0, -0.0015f, offset) : Vec3(offset, -0.0015f, 0));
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

#include "app/models/room_model.hpp"

#include <algorithm>
#include <memory>

#include "platform/core/mesh.hpp"
#include "platform/core/mesh_renderer.hpp"
#include "platform/core/scene.hpp"

namespace varnel::app {

namespace {

using platform::Mesh;
using platform::Vec2;
using platform::Vec3;
namespace meshes = platform::meshes;

constexpr float kRoomRadius = 2.3f;
constexpr float kUnderTable = 0.9f;  // the floor within this radius is hidden by the table

// The same surface seen from the other side: the room's walls face inward.
Mesh insideOut(Mesh mesh) {
    for (auto& v : mesh.vertices) v.normal = -v.normal;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    return mesh;
}

// A flat ring from `inner` to `outer` facing up at height `y`. What lies under the table is left
// out: it would never be seen, and a software GPU pays for every covered pixel.
Mesh ring(float inner, float outer, float y) {
    const Vec2 profile[] = {{outer, y}, {inner, y}};
    return meshes::lathe(profile, 64);
}

// A wall of `radius` from `bottom` to `top`, facing the room's centre.
Mesh wall(float radius, float bottom, float top) {
    const Vec2 profile[] = {{radius, bottom}, {radius, top}};
    return insideOut(meshes::lathe(profile, 64));
}

void add(platform::Scene& scene, platform::SceneObject& room, const char* name, Mesh mesh,
         platform::Material material) {
    platform::SceneObject& o = scene.createObject(name, &room);
    auto& r = o.addComponent<platform::MeshRenderer>();
    r.mesh = std::make_shared<const Mesh>(std::move(mesh));
    r.material = material;
    r.castShadows = false;
    r.background = true;
}

platform::Material wood(platform::Color color, float smoothness, float grain, float density) {
    platform::Material m{color, smoothness, false};
    m.grain = grain;
    m.grainDensity = density;
    return m;
}

}  // namespace

void buildRoom(platform::Scene& scene) {
    platform::SceneObject& room = scene.createObject("Room");
    // Oak planks: wide boards, their seams the darkest lines of the grain.
    add(scene, room, "Floor", ring(1.2f, kRoomRadius, kFloorY),
        wood({0.46f, 0.31f, 0.19f, 1}, 0.35f, 0.45f, 9.0f));
    add(scene, room, "Rug", ring(kUnderTable, 1.22f, kFloorY + 0.003f),
        {{0.36f, 0.12f, 0.10f, 1}, 0.05f, false});
    Mesh border = meshes::torus(1.18f, 0.03f, 64, 4);
    for (auto& v : border.vertices) v.position.y = kFloorY + 0.004f + v.position.y * 0.05f;
    add(scene, room, "RugBorder", std::move(border), {{0.72f, 0.55f, 0.30f, 1}, 0.05f, false});

    // Dark panelling to rail height with a moulding, a muted plaster wall above it.
    add(scene, room, "Panelling", wall(kRoomRadius - 0.02f, kFloorY, kFloorY + 0.95f),
        wood({0.33f, 0.21f, 0.12f, 1}, 0.3f, 0.25f, 14.0f));
    Mesh rail = meshes::torus(kRoomRadius - 0.035f, 0.025f, 64, 6);
    for (auto& v : rail.vertices) v.position.y += kFloorY + 0.95f;
    add(scene, room, "Moulding", std::move(rail), {{0.30f, 0.18f, 0.10f, 1}, 0.5f, false});
    Mesh skirting = meshes::torus(kRoomRadius - 0.03f, 0.03f, 64, 4);
    for (auto& v : skirting.vertices) v.position.y = kFloorY + 0.03f + v.position.y * 1.6f;
    add(scene, room, "Skirting", std::move(skirting), {{0.20f, 0.12f, 0.07f, 1}, 0.4f, false});
    add(scene, room, "Wall", wall(kRoomRadius, kFloorY + 0.95f, kFloorY + 3.0f),
        {{0.55f, 0.58f, 0.50f, 1}, 0.05f, false});
}

}  // namespace varnel::app

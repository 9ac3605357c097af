/*
 * Gives a piece a child object with a flat quad textured by a soft round alpha, and keeps that
 * quad on the surface under the piece. addContactShadow builds the child once; from then on
 * follow() reads the parent's position, picks the height of the board or the table, and sets the
 * quad's place, rotation, alpha and enabled flag. The patches share one disc texture, while each
 * gets a mesh of its own size.
 */
#include "app/models/contact_shadow.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/arm/TableGeometry.h"
#include "platform/core/mesh_renderer.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/transform.hpp"

namespace varnel::app {

namespace {

constexpr float kBoardHalf = game::kEdge + 0.024f;  // the frame's outer edge
constexpr float kLift = 0.0007f;                    // above the surface, below the highlight rings
constexpr float kFadeHeight = 0.04f;                // lifted this far, the shadow is gone

// The surface under a point: the board's top, or the table's beside it.
float groundAt(platform::Vec3 p) {
    const bool onBoard = std::abs(p.x) <= kBoardHalf && std::abs(p.z) <= kBoardHalf;
    return onBoard ? 0.0f : game::kTableTop;
}

}  // namespace

std::shared_ptr<const platform::Mesh> shadowPatchMesh(float size) {
    platform::Mesh mesh;
    const float h = size * 0.5f;
    for (auto [x, z] : {std::pair{-h, -h}, std::pair{h, -h}, std::pair{h, h}, std::pair{-h, h}})
        mesh.vertices.push_back({{x, 0, z}, {0, 1, 0}, {x / size + 0.5f, z / size + 0.5f}});
    // Both triangles run anticlockwise seen from above, matching the upward normals.
    mesh.indices = {0, 2, 1, 0, 3, 2};
    return std::make_shared<const platform::Mesh>(std::move(mesh));
}

std::shared_ptr<const platform::Sprite> softDisc() {
    static const auto disc = [] {
        auto sprite = std::make_shared<platform::Sprite>();
        sprite->name = "SoftDisc";
        sprite->width = sprite->height = 64;
        sprite->rgba.resize(64 * 64 * 4, 255);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                // Samples at pixel centres, so x = 0 gives -0.984 and x = 63 gives 0.984. Halfway
                // to the rim fall is 0.75 and its cube gives alpha 107; in the corners fall would
                // be negative, so it is clamped to 0.
                const float dx = (x + 0.5f) / 32.0f - 1.0f, dy = (y + 0.5f) / 32.0f - 1.0f;
                const float fall = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
                sprite->rgba[(y * 64 + x) * 4 + 3] =
                    static_cast<std::uint8_t>(255.0f * fall * fall * fall);
            }
        }
        return std::shared_ptr<const platform::Sprite>(std::move(sprite));
    }();
    return disc;
}

void ContactShadow::follow() {
    const platform::SceneObject* piece = object().parent();
    auto* patch = object().getComponent<platform::MeshRenderer>();
    if (piece == nullptr || patch == nullptr) return;
    const platform::Vec3 at = piece->transform().position();
    const float ground = groundAt(at);
    const platform::Vec3 place{at.x, ground + kLift, at.z};
    if (transform().position() != place) transform().setPosition(place);
    // As a child the patch would tilt with the piece; resetting the rotation keeps it flat.
    if (transform().rotation() != platform::Quat{1, 0, 0, 0})
        transform().setRotation(platform::Quat{1, 0, 0, 0});
    // With strength 0.55, a piece lifted 0.01 gets 0.55 * 0.75 = 0.4125; one below the surface
    // stays at full strength.
    const float alpha = strength * std::clamp(1.0f - (at.y - ground) / kFadeHeight, 0.0f, 1.0f);
    if (patch->material.color.a != alpha) patch->material.color.a = alpha;
    if (patch->enabled() != (alpha > 0.0f)) patch->setEnabled(alpha > 0.0f);
}

void addContactShadow(platform::Scene& scene, platform::SceneObject& piece, float size) {
    platform::SceneObject& patch = scene.createObject("ContactShadow", &piece);
    auto& renderer = patch.addComponent<platform::MeshRenderer>();
    renderer.mesh = shadowPatchMesh(size);
    renderer.texture = softDisc();
    renderer.material = {{0.02f, 0.015f, 0.01f, 0.55f}, 0.0f, true};
    renderer.castShadows = false;
    patch.addComponent<ContactShadow>();
}

}  // namespace varnel::app

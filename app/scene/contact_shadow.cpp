#include "app/scene/contact_shadow.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "app/models/board_model.hpp"
#include "app/scene/scene_parts.hpp"
#include "game/arm/TableGeometry.h"
#include "platform/core/mesh_renderer.hpp"

namespace varnel::app {
namespace {

using platform::Vec3;

// A warm near-black: the shadow of a lamp-lit room, not a hole.
constexpr platform::Color kShade{0.05f, 0.03f, 0.02f, 1.0f};
// Just above the surface, so the shadow never fights it for depth.
constexpr float kLift = 0.0004f;

// The part of the radius hidden under the foot, where the shadow is at its darkest.
constexpr float kCore = 0.45f;

// An octagon around the unit circle lying in the xz plane, facing up, its uv mapping that circle
// onto the soft disc's; shared by every shadow and scaled to each one's radius. A sixth fewer
// pixels than the square around the same circle, all of them blended.
std::shared_ptr<const platform::Mesh> flatOctagon() {
    static const auto octagon = [] {
        constexpr int kSides = 8;
        const float corner = 1.0f / std::cos(std::numbers::pi_v<float> / kSides);
        platform::Mesh mesh;
        mesh.vertices.push_back({Vec3(0.0f), Vec3(0, 1, 0), platform::Vec2(0.5f)});
        for (int i = 0; i < kSides; ++i) {
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSides;
            const Vec3 p(corner * std::cos(a), 0.0f, corner * std::sin(a));
            mesh.vertices.push_back(
                {p, Vec3(0, 1, 0), platform::Vec2(0.5f + 0.5f * p.x, 0.5f + 0.5f * p.z)});
        }
        // Wound to face up.
        for (std::uint32_t i = 1; i <= kSides; ++i)
            mesh.indices.insert(mesh.indices.end(), {0u, i % kSides + 1, i});
        return std::make_shared<const platform::Mesh>(std::move(mesh));
    }();
    return octagon;
}

// Unlit, a soft disc of the shade at this opacity.
platform::Material shade(float opacity) {
    platform::Material m{{kShade.r, kShade.g, kShade.b, opacity}, 0.0f, true};
    m.softDisc = kCore;
    return m;
}

// The height of what a piece at (x, z) stands on: the board's squares, else the table top.
float surfaceUnder(Vec3 p) {
    const float board = game::kEdge + kBoardFrameWidth;
    return std::abs(p.x) <= board && std::abs(p.z) <= board ? 0.0f : game::kTableTop;
}

}  // namespace

void ContactShadow::follow() {
    auto* renderer = object().getComponent<platform::MeshRenderer>();
    const platform::SceneObject* owner = object().parent();
    if (renderer == nullptr || owner == nullptr) return;
    const Vec3 foot = owner->transform().position();
    const float surface = surfaceUnder(foot);
    const float fade = std::clamp(1.0f - (foot.y - surface) / kFadeHeight, 0.0f, 1.0f);
    // Off while lifted: an invisible disc would still cost its pixels.
    renderer->setEnabled(fade > 0.0f);
    if (fade <= 0.0f) return;
    platform::Transform& t = transform();
    t.setPosition(Vec3(foot.x, surface + kLift, foot.z));
    t.setRotation(platform::Quat(1, 0, 0, 0));
    // The shadow softens and spreads a little as the piece rises.
    const Vec3 parentScale = owner->transform().lossyScale();
    const float size = radius * (1.0f + 0.6f * (1.0f - fade));
    t.setLocalScale(Vec3(size / parentScale.x, 1.0f, size / parentScale.z));
    renderer->material = shade(strength * fade * fade);
}

platform::SceneObject& addContactShadow(platform::Scene& scene, platform::SceneObject& owner,
                                        float radius, float strength) {
    platform::SceneObject& shadow =
        meshObject(scene, "ContactShadow", &owner, flatOctagon(), shade(strength), false);
    auto& follower = shadow.addComponent<ContactShadow>();
    follower.radius = radius;
    follower.strength = strength;
    return shadow;
}

}  // namespace varnel::app

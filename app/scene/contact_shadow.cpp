#include "app/scene/contact_shadow.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "app/models/board_model.hpp"
#include "app/scene/scene_parts.hpp"
#include "game/arm/TableGeometry.h"
#include "platform/core/mesh_renderer.hpp"
#include "platform/core/sprite.hpp"

namespace varnel::app {
namespace {

using platform::Vec3;

// A warm near-black: the shadow of a lamp-lit room, not a hole.
constexpr platform::Color kShade{0.05f, 0.03f, 0.02f, 1.0f};
// Just above the surface, so the quad never fights it for depth.
constexpr float kLift = 0.0004f;

// White, fully opaque inside the foot's rim and falling off smoothly to nothing at the edge.
std::shared_ptr<const platform::Sprite> falloff() {
    static const auto sprite = [] {
        constexpr int kPixels = 32;
        constexpr float kCore = 0.45f;  // the part of the radius hidden under the foot
        auto s = std::make_shared<platform::Sprite>();
        s->name = "ContactShadow";
        s->width = s->height = kPixels;
        s->rgba.resize(kPixels * kPixels * 4);
        for (int y = 0; y < kPixels; ++y) {
            for (int x = 0; x < kPixels; ++x) {
                const float u = (x + 0.5f) / kPixels * 2.0f - 1.0f;
                const float v = (y + 0.5f) / kPixels * 2.0f - 1.0f;
                const float t =
                    std::clamp((1.0f - std::sqrt(u * u + v * v)) / (1.0f - kCore), 0.0f, 1.0f);
                std::uint8_t* out = &s->rgba[(y * kPixels + x) * 4];
                out[0] = out[1] = out[2] = 255;
                out[3] = static_cast<std::uint8_t>(std::lround(t * t * 255.0f));
            }
        }
        return std::shared_ptr<const platform::Sprite>(std::move(s));
    }();
    return sprite;
}

// An octagon around the unit circle lying in the xz plane, facing up, its uv mapping that circle
// onto the picture's; shared by every shadow and scaled to each one's radius. A sixth fewer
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
        // Each triangle turns clockwise seen from above, so that it faces up.
        for (std::uint32_t i = 1; i <= kSides; ++i)
            mesh.indices.insert(mesh.indices.end(), {0u, i % kSides + 1, i});
        return std::make_shared<const platform::Mesh>(std::move(mesh));
    }();
    return octagon;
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
    // Off while lifted: an invisible quad would still cost its pixels.
    renderer->setEnabled(fade > 0.0f);
    if (fade <= 0.0f) return;
    platform::Transform& t = transform();
    t.setPosition(Vec3(foot.x, surface + kLift, foot.z));
    t.setRotation(platform::Quat(1, 0, 0, 0));
    // The shadow softens and spreads a little as the piece rises.
    const Vec3 parentScale = owner->transform().lossyScale();
    const float size = radius * (1.0f + 0.6f * (1.0f - fade));
    t.setLocalScale(Vec3(size / parentScale.x, 1.0f, size / parentScale.z));
    renderer->material = {{kShade.r, kShade.g, kShade.b, strength * fade * fade}, 0.0f, true};
}

platform::SceneObject& addContactShadow(platform::Scene& scene, platform::SceneObject& owner,
                                        float radius, float strength) {
    platform::SceneObject& shadow =
        meshObject(scene, "ContactShadow", &owner, flatOctagon(), {kShade, 0.0f, true}, false);
    shadow.getComponent<platform::MeshRenderer>()->texture = falloff();
    auto& follower = shadow.addComponent<ContactShadow>();
    follower.radius = radius;
    follower.strength = strength;
    return shadow;
}

}  // namespace varnel::app

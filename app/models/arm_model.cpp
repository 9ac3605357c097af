#include "app/models/arm_model.hpp"

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "app/models/arm_boom.hpp"
#include "game/arm/TableGeometry.h"
#include "platform/core/animator.hpp"
#include "platform/core/mesh.hpp"
#include "platform/core/mesh_renderer.hpp"
#include "platform/core/scene.hpp"

namespace varnel::app {

using game::kArmLift;
using game::kReach;
using game::kTableTop;
namespace {

using platform::Mesh;
using platform::Quat;
using platform::SceneObject;
using platform::Vec3;
namespace meshes = platform::meshes;

constexpr float kPalmRadius = 0.0100f;
constexpr float kFingerLength = 0.0240f;
constexpr float kOpen = 14.0f;  // the fingers' idle spread, degrees

// The shoulder stands low on the table beside the board, on the arm's side and nearer the player
// than the board's edge: below the player's view, so that the boom rises into the picture in
// front of the board instead of across the pieces.
constexpr float kShoulderOut = 0.55f;   // |x|
constexpr float kShoulderBack = 0.46f;  // |z|
constexpr float kShoulderHeight = 0.03f;
constexpr float kSleeveLength = 0.14f;  // shorter than the shoulder's nearest approach to the root

// The upper arm's frame has its z axis pointing up, so that the forearm's local z angle turns
// it about the vertical (root frame (x, y, z) is upper-arm frame (x, -z, y)).
const Quat kUpright = platform::angleAxis(-90.0f, Vec3(1, 0, 0));

// Re-expresses a mesh built in the root's frame in a node's frame rotated by kUpright.
Mesh uprightFrame(Mesh mesh) {
    const Quat inverse = glm::inverse(kUpright);
    for (auto& v : mesh.vertices) {
        v.position = inverse * v.position;
        v.normal = inverse * v.normal;
    }
    return mesh;
}

Mesh rotated(Mesh mesh, Quat q) {
    for (auto& v : mesh.vertices) {
        v.position = q * v.position;
        v.normal = q * v.normal;
    }
    return mesh;
}

// A rod of `radius` from `from` to `to` (root frame).
Mesh rod(Vec3 from, Vec3 to, float radius) {
    const Vec3 axis = to - from;
    Mesh mesh = meshes::cylinder(radius, glm::length(axis), 14);
    const Vec3 direction = glm::normalize(axis);
    const Vec3 side = glm::cross(Vec3(0, 1, 0), direction);
    const Quat turn =
        glm::length(side) < 1e-6f
            ? (direction.y > 0 ? Quat{1, 0, 0, 0} : platform::angleAxis(180.0f, Vec3(1, 0, 0)))
            : platform::angleAxis(glm::degrees(std::acos(glm::clamp(direction.y, -1.0f, 1.0f))),
                                  side);
    mesh = rotated(std::move(mesh), turn);
    for (auto& v : mesh.vertices) v.position += from;
    return mesh;
}

SceneObject& part(platform::Scene& scene, const char* name, SceneObject& parent, Vec3 localPosition,
                  Quat localRotation, Mesh mesh, platform::Color color, float smoothness) {
    SceneObject& node = scene.createObject(name, &parent);
    node.transform().setLocalPosition(localPosition);
    node.transform().setLocalRotation(localRotation);
    if (!mesh.vertices.empty()) {
        auto& renderer = node.addComponent<platform::MeshRenderer>();
        renderer.mesh = std::make_shared<const Mesh>(std::move(mesh));
        renderer.material.color = color;
        renderer.material.smoothness = smoothness;
    }
    return node;
}

// A finger's rest rotation: turned to its place around the palm, tilted out by `spread`.
Quat fingerRotation(int finger, float spread) {
    const float around = 120.0f * static_cast<float>(finger);
    // Fingers hang along the hand's -z (down); the tilt axis is the tangent of the palm's rim.
    const Quat place = platform::angleAxis(around, Vec3(0, 0, 1));
    return place * platform::angleAxis(spread, Vec3(1, 0, 0));
}

platform::RotationKey key(float time, Quat rotation) {
    return {time, rotation};
}

platform::AnimationTrack fingers(int finger, const std::vector<std::pair<float, float>>& spreads) {
    platform::AnimationTrack track{"Finger" + std::to_string(finger + 1), {}};
    for (auto [time, spread] : spreads)
        track.keys.push_back(key(time, fingerRotation(finger, spread)));
    return track;
}

void addStates(platform::Animator& animator) {
    using platform::AnimationState;
    const Quat still{1, 0, 0, 0};
    auto allFingers = [](AnimationState& state,
                         const std::vector<std::pair<float, float>>& spreads) {
        for (int f = 0; f < 3; ++f) state.tracks.push_back(fingers(f, spreads));
    };

    // The rest pose breathes, too slightly to be worth a frame of its own.
    AnimationState idle{"Idle", 2.0f, true, {}, platform::Motion::Subtle};
    allFingers(idle, {{0.0f, kOpen}, {1.0f, kOpen + 2.0f}, {2.0f, kOpen}});
    idle.tracks.push_back({"Wrist", {key(0, still)}});
    animator.addState(idle);

    for (const char* piece : {"Pawn", "Castle", "Knight", "Bishop", "Queen", "King"}) {
        AnimationState hold{std::string("Hold") + piece, 0.52f, false, {}};
        allFingers(hold, {{0.0f, kOpen + 6.0f}, {0.36f, kOpen + 8.0f}, {0.52f, gripAngle(piece)}});
        hold.tracks.push_back({"Wrist", {key(0, still)}});
        animator.addState(hold);
    }

    // One finger drums three times while the others rest.
    AnimationState tap{"Tap", 1.0f, false, {}, platform::Motion::Ambient};
    tap.tracks.push_back(fingers(0, {{0.0f, kOpen},
                                     {0.12f, kOpen + 26.0f},
                                     {0.24f, kOpen},
                                     {0.36f, kOpen + 26.0f},
                                     {0.48f, kOpen},
                                     {0.6f, kOpen + 26.0f},
                                     {0.72f, kOpen}}));
    tap.tracks.push_back(fingers(1, {{0.0f, kOpen}}));
    tap.tracks.push_back(fingers(2, {{0.0f, kOpen}}));
    animator.addState(tap);

    // The wrist turns one way and the other, then settles.
    AnimationState wrist{"Wrist", 1.4f, false, {}, platform::Motion::Ambient};
    wrist.tracks.push_back(
        {"Wrist",
         {key(0, still), key(0.4f, platform::angleAxis(50, Vec3(0, 0, 1))),
          key(0.9f, platform::angleAxis(-35, Vec3(0, 0, 1))), key(1.4f, still)}});
    allFingers(wrist, {{0.0f, kOpen}, {0.7f, kOpen + 10.0f}, {1.4f, kOpen}});
    animator.addState(wrist);

    // Celebration: the forearm rises, the wrist spins and the fingers wave.
    AnimationState win{"Win", 1.2f, true, {}};
    const Quat raised = platform::angleAxis(-38.0f, Vec3(1, 0, 0));
    win.tracks.push_back(
        {"ForeArm",
         {key(0, raised), key(0.6f, raised * platform::angleAxis(-8, Vec3(1, 0, 0))),
          key(1.2f, raised)}});
    win.tracks.push_back({"Wrist",
                          {key(0, still), key(0.4f, platform::angleAxis(120, Vec3(0, 0, 1))),
                           key(0.8f, platform::angleAxis(240, Vec3(0, 0, 1))), key(1.2f, still)}});
    allFingers(win, {{0.0f, kOpen + 20.0f},
                     {0.3f, kOpen - 6.0f},
                     {0.6f, kOpen + 20.0f},
                     {0.9f, kOpen - 6.0f},
                     {1.2f, kOpen + 20.0f}});
    animator.addState(win);
}

// The stand beside the board on the arm's side, out of the player's line of sight: a foot on the
// table, a pillar up to the shoulder, and the boom (a sleeve and a piston) aimed at the root.
void buildStand(platform::Scene& scene, const std::string& name, SceneObject& root,
                const ArmLook& look) {
    const Vec3 rest = root.transform().position();
    const Vec3 foot{std::copysign(kShoulderOut, rest.x), kTableTop,
                    std::copysign(kShoulderBack, rest.z)};
    const float height = kShoulderHeight - kTableTop;
    SceneObject& stand = scene.createObject(name + "Stand");
    stand.transform().setPosition(foot);
    Mesh pillar = meshes::cylinder(0.045f, 0.012f, 28);
    for (auto& v : pillar.vertices) v.position.y += 0.006f;
    pillar.append(rod(Vec3(0), Vec3(0, height, 0), 0.015f));
    pillar.append(meshes::torus(0.015f, 0.003f, 20, 6), Vec3(0, height * 0.5f, 0));
    pillar.append(meshes::sphere(0.021f, 16, 10), Vec3(0, height, 0));
    auto& renderer = stand.addComponent<platform::MeshRenderer>();
    renderer.mesh = std::make_shared<const Mesh>(std::move(pillar));
    renderer.material = {look.metal, 0.8f, false};

    // The sleeve turns with the boom; the piston slides out of it to the root, which it enters.
    Mesh sleeve = rod(Vec3(0, 0, -0.02f), Vec3(0, 0, kSleeveLength), 0.0105f);
    sleeve.append(meshes::torus(0.0105f, 0.0022f, 16, 6), Vec3(0, 0, kSleeveLength));
    SceneObject& boom = part(scene, (name + "Boom").c_str(), stand, Vec3(0, height, 0),
                             Quat{1, 0, 0, 0}, std::move(sleeve), look.accent, 0.6f);
    SceneObject& piston = part(scene, "Piston", boom, Vec3(0), Quat{1, 0, 0, 0},
                               rod(Vec3(0), Vec3(0, 0, 1), 0.0058f), look.metal, 0.85f);
    aimBoom(root.transform(), boom.transform(), piston.transform());
}

}  // namespace

float gripAngle(const std::string& pieceName) {
    // The piece's radius where the fingertips reach it (millimetres), plus the finger's own
    // half thickness, turned into the tilt that brings the tips there.
    static const std::map<std::string, float> radius{{"Pawn", 8.0f},   {"Castle", 10.8f},
                                                     {"Knight", 6.4f}, {"Bishop", 5.4f},
                                                     {"Queen", 9.4f},  {"King", 9.4f}};
    const auto found = radius.find(pieceName);
    const float r = (found != radius.end() ? found->second : 8.0f) * 0.001f + 0.0015f;
    return glm::degrees(std::asin((r - kPalmRadius) / kFingerLength));
}

SceneObject& buildArm(platform::Scene& scene, const std::string& name, Vec3 restPosition,
                      bool facingBack, const ArmLook& look) {
    SceneObject& root = scene.createObject(name);
    root.transform().setPosition(restPosition);
    root.transform().setRotation(platform::angleAxis(facingBack ? 180.0f : 0.0f, Vec3(0, 1, 0)));
    {
        auto& housing = root.addComponent<platform::MeshRenderer>();
        Mesh mesh = meshes::cylinder(0.0125f, 0.026f, 20);
        for (auto& v : mesh.vertices) v.position.y -= 0.013f;
        mesh.append(meshes::torus(0.0125f, 0.002f, 20, 6), Vec3(0, 0.013f, 0));
        mesh.append(meshes::torus(0.0125f, 0.002f, 20, 6), Vec3(0, -0.013f, 0));
        housing.mesh = std::make_shared<const Mesh>(std::move(mesh));
        housing.material = {look.accent, 0.65f, false};
    }

    // The upper arm is the forearm's turning frame; the boom from the shoulder carries it.
    SceneObject& upperArm =
        part(scene, "UpperArm", root, Vec3(0), kUpright, Mesh{}, look.metal, 0.8f);

    // Forearm: a slim boom from the elbow forward to the wrist, thin where it passes the camera.
    Mesh fore = rod(Vec3(0, 0, 0.005f), Vec3(0, 0, kReach - 0.004f), 0.0062f);
    fore.append(rod(Vec3(0, 0.0055f, 0.02f), Vec3(0, 0.0055f, kReach - 0.03f), 0.0032f));
    SceneObject& foreArm = part(scene, "ForeArm", upperArm, Vec3(0), Quat{1, 0, 0, 0},
                                uprightFrame(std::move(fore)), look.metal, 0.8f);

    // Wrist: a joint at the boom's end and the quill hanging to the hand.
    Mesh quill = meshes::sphere(0.0105f, 14, 8);
    quill.append(rod(Vec3(0, 0, 0), Vec3(0, -kArmLift + 0.004f, 0), 0.0052f));
    SceneObject& wrist = part(scene, "Wrist", foreArm, glm::inverse(kUpright) * Vec3(0, 0, kReach),
                              Quat{1, 0, 0, 0}, uprightFrame(std::move(quill)), look.accent, 0.6f);

    // Hand: the palm with three fingers around its rim.
    Mesh palm = meshes::cylinder(kPalmRadius + 0.002f, 0.005f, 16);
    for (auto& v : palm.vertices) v.position.y -= 0.003f;
    SceneObject& hand = part(scene, "Hand", wrist, Vec3(0, 0, -kArmLift), Quat{1, 0, 0, 0},
                             uprightFrame(std::move(palm)), look.metal, 0.85f);
    for (int f = 0; f < 3; ++f) {
        // Each finger hangs from its pivot on the rim: along its frame's -z, facing inward.
        Mesh finger = rod(Vec3(0, 0, 0), Vec3(0, -kFingerLength, 0), 0.0016f);
        finger.append(meshes::sphere(0.0021f, 6, 4), Vec3(0, -kFingerLength, 0));
        finger.append(meshes::sphere(0.0024f, 6, 4), Vec3(0, 0, 0));
        const std::string fingerName = "Finger" + std::to_string(f + 1);
        const Quat place = fingerRotation(f, kOpen);
        const Vec3 pivot =
            platform::angleAxis(120.0f * f, Vec3(0, 0, 1)) * Vec3(0, kPalmRadius, -0.003f);
        part(scene, fingerName.c_str(), hand, pivot, place, uprightFrame(std::move(finger)),
             look.accent, 0.5f);
    }

    addStates(root.addComponent<platform::Animator>());
    buildStand(scene, name, root, look);
    return root;
}

ArmBoom& followWithBoom(SceneObject& armRoot) {
    SceneObject* boom = armRoot.scene().find(armRoot.name() + "Boom");
    auto& follower = armRoot.addComponent<ArmBoom>();
    follower.root = &armRoot.transform();
    follower.boom = &boom->transform();
    follower.piston = &boom->findChild("Piston")->transform();
    return follower;
}

}  // namespace varnel::app

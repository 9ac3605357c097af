#include "app/models/arm_model.hpp"

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "app/models/arm_carriage.hpp"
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

constexpr float kSleeveLength = 0.07f;  // shorter than the root's nearest approach to the shoulder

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

// The rail on the table behind the board's edge on the arm's side, the carriage on it with a mast
// up to the shoulder, and on the shoulder the telescopic upper arm (a sleeve and a piston) aimed at
// the root.
void buildCarriage(platform::Scene& scene, const std::string& name, SceneObject& root,
                   const ArmLook& look) {
    const float z = std::copysign(kRailZ, root.transform().position().z);
    SceneObject& rail = scene.createObject(name + "Rail");
    rail.transform().setPosition(Vec3(0, kTableTop, z));
    Mesh track;
    for (float side : {-1.0f, 1.0f})
        track.append(meshes::box(Vec3(2 * kRailHalfLength + 0.06f, 0.008f, 0.008f)),
                     Vec3(0, 0.004f, side * 0.016f));
    for (float end : {-1.0f, 1.0f})
        track.append(meshes::box(Vec3(0.02f, 0.016f, 0.05f)),
                     Vec3(end * (kRailHalfLength + 0.04f), 0.008f, 0));
    auto& railRenderer = rail.addComponent<platform::MeshRenderer>();
    railRenderer.mesh = std::make_shared<const Mesh>(std::move(track));
    railRenderer.material = {look.metal, 0.75f, false};

    const float height = kShoulderHeight - kTableTop;
    Mesh sled = meshes::box(Vec3(0.07f, 0.016f, 0.05f));
    for (auto& v : sled.vertices) v.position.y += 0.016f;
    sled.append(rod(Vec3(0, 0.024f, 0), Vec3(0, height, 0), 0.012f));
    sled.append(meshes::torus(0.012f, 0.0025f, 20, 6), Vec3(0, height * 0.6f, 0));
    sled.append(meshes::sphere(0.018f, 16, 10), Vec3(0, height, 0));
    SceneObject& carriage = part(scene, (name + "Carriage").c_str(), rail, Vec3(0),
                                 Quat{1, 0, 0, 0}, std::move(sled), look.metal, 0.8f);

    // The sleeve turns with the upper arm; the piston slides out of it to the root, which it
    // enters. Slim: near the player's camera it passes under the near edge of the picture.
    Mesh sleeve = rod(Vec3(0, 0, -0.015f), Vec3(0, 0, kSleeveLength), 0.0078f);
    sleeve.append(meshes::torus(0.0078f, 0.0018f, 16, 6), Vec3(0, 0, kSleeveLength));
    SceneObject& upperArm = part(scene, (name + "UpperArm").c_str(), carriage, Vec3(0, height, 0),
                                 Quat{1, 0, 0, 0}, std::move(sleeve), look.accent, 0.6f);
    SceneObject& piston = part(scene, "Piston", upperArm, Vec3(0), Quat{1, 0, 0, 0},
                               rod(Vec3(0), Vec3(0, 0, 1), 0.0046f), look.metal, 0.85f);
    followRoot(
        {&root.transform(), &carriage.transform(), &upperArm.transform(), &piston.transform()});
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

    // The forearm's turning frame at the elbow; the telescopic upper arm from the shoulder ends
    // here.
    SceneObject& elbow = part(scene, "UpperArm", root, Vec3(0), kUpright, Mesh{}, look.metal, 0.8f);

    // Forearm: a slim boom from the elbow forward to the wrist, thin where it passes the camera.
    Mesh fore = rod(Vec3(0, 0, 0.005f), Vec3(0, 0, kReach - 0.004f), 0.0062f);
    fore.append(rod(Vec3(0, 0.0055f, 0.02f), Vec3(0, 0.0055f, kReach - 0.03f), 0.0032f));
    SceneObject& foreArm = part(scene, "ForeArm", elbow, Vec3(0), Quat{1, 0, 0, 0},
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
    buildCarriage(scene, name, root, look);
    return root;
}

ArmCarriage& followWithCarriage(SceneObject& armRoot) {
    SceneObject* carriage = armRoot.scene().find(armRoot.name() + "Carriage");
    SceneObject* upperArm = carriage->findChild(armRoot.name() + "UpperArm");
    auto& follower = armRoot.addComponent<ArmCarriage>();
    follower.linkage = {&armRoot.transform(), &carriage->transform(), &upperArm->transform(),
                        &upperArm->findChild("Piston")->transform()};
    return follower;
}

SceneObject& buildHandShake(platform::Scene& scene, const char* name, const ArmLook& white,
                            const ArmLook& black) {
    // One hand, reaching along +x with its palm facing +z; the other is the same turned half
    // round the vertical. Palm-to-palm the two overlap in x, a finger's thickness apart in z.
    constexpr float kPalmHalf = 0.026f;  // half the palm's length along x
    constexpr float kPalmZ = -0.0075f;   // the palm's centre, behind the other hand's
    constexpr float kFinger = 0.0042f;   // finger radius
    constexpr float kWrap = 0.0165f;     // how far behind the other palm the fingertips reach
    Mesh hand = meshes::box({2.0f * kPalmHalf, 0.034f, 0.011f});
    for (auto& v : hand.vertices) v.position.z += kPalmZ;
    for (int f = 0; f < 4; ++f) {
        // Four fingers over the other hand's back, knuckle, bend and tip, a little splayed.
        const float y = -0.0125f + 0.0083f * static_cast<float>(f);
        const Vec3 knuckle{kPalmHalf - 0.004f, y, kPalmZ};
        const Vec3 bend{kPalmHalf + 0.008f, y * 1.05f, 0.008f};
        const Vec3 tip{kPalmHalf - 0.006f, y * 1.1f, kWrap};
        hand.append(rod(knuckle, bend, kFinger));
        hand.append(meshes::sphere(kFinger, 10, 6), bend);
        hand.append(rod(bend, tip, kFinger * 0.9f));
        hand.append(meshes::sphere(kFinger * 0.9f, 10, 6), tip);
    }
    // The thumb lies along the top of the other hand.
    const Vec3 thumbBase{-kPalmHalf * 0.4f, 0.016f, kPalmZ - 0.002f};
    const Vec3 thumbTip{kPalmHalf * 0.55f, 0.021f, 0.004f};
    hand.append(rod(thumbBase, thumbTip, kFinger * 1.1f));
    hand.append(meshes::sphere(kFinger * 1.1f, 10, 6), thumbTip);
    // The forearm the hand sits on, in the arm's metal, ending in its accent-coloured cuff.
    hand.append(rod({-0.16f, 0.0f, kPalmZ}, {-kPalmHalf, 0.0f, kPalmZ}, 0.0105f));
    const Mesh cuff = rod({-0.062f, 0.0f, kPalmZ}, {-0.040f, 0.0f, kPalmZ}, 0.0145f);

    SceneObject& root = scene.createObject(name);
    const Quat none{1, 0, 0, 0};
    const Quat turned = platform::angleAxis(180.0f, Vec3(0, 1, 0));
    for (int side = 0; side < 2; ++side) {
        const ArmLook& look = side == 0 ? white : black;
        SceneObject& holder = part(scene, side == 0 ? "WhiteHand" : "BlackHand", root, Vec3(0.0f),
                                   side == 0 ? none : turned, hand, look.metal, 0.75f);
        part(scene, "Cuff", holder, Vec3(0.0f), none, cuff, look.accent, 0.5f);
    }
    return root;
}

}  // namespace varnel::app

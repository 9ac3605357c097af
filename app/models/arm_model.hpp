// The robot arm model: a carriage on a rail behind the player's edge of the board whose
// telescopic upper arm carries the root (the elbow) wherever it moves, a forearm reaching kReach
// forward from the root, a wrist hanging kArmLift down, a hand with three fingers, and the arm's
// keyframed animation states.
#pragma once

#include <string>

#include "platform/core/math.hpp"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

namespace varnel::app {

class ArmCarriage;

// Colours of one arm.
struct ArmLook {
    platform::Color metal;
    platform::Color accent;
};
inline constexpr ArmLook kWhiteArmLook{{0.80f, 0.82f, 0.85f, 1}, {0.95f, 0.52f, 0.12f, 1}};
inline constexpr ArmLook kBlackArmLook{{0.30f, 0.32f, 0.36f, 1}, {0.20f, 0.55f, 0.90f, 1}};

// Builds an arm named `name` with its root at `restPosition`, facing +z (white's arm) or -z
// (`facingBack`, black's arm). Children: "UpperArm" > "ForeArm" > "Wrist" > "Hand" >
// "Finger1".."Finger3". Its supports, the rail `name` + "Rail" with the carriage `name` +
// "Carriage", lie behind the board's edge on the side of the rest position; the carriage's
// shoulder carries the telescopic upper arm `name` + "UpperArm". The root carries an Animator with
// the states "Idle", "Hold" + each piece name, "Tap", "Wrist" and "Win". The forearm turns about
// the vertical through the root when its local z angle changes, so the hand ends kReach from the
// root, kArmLift below it.
platform::SceneObject& buildArm(platform::Scene& scene, const std::string& name,
                                platform::Vec3 restPosition, bool facingBack, const ArmLook& look);

// Adds to an arm built by buildArm the component that keeps its carriage and upper arm on the
// moving root. Call it after adding the component that moves the root.
ArmCarriage& followWithCarriage(platform::SceneObject& armRoot);

// The handshake of a drawn match: white's arm's hand (its look `white`) from -x and black's
// from +x, clasped palm to palm at the origin, the fingers of each round the other's back and
// the thumbs on top. Named `name`, with a child per part in its colour.
platform::SceneObject& buildHandShake(platform::Scene& scene, const char* name,
                                      const ArmLook& white, const ArmLook& black);

// The finger closure (degrees, negative closes) that makes the fingertips meet a piece.
float gripAngle(const std::string& pieceName);

}  // namespace varnel::app

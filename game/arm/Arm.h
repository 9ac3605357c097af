#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/arm/ArmReach.h"
#include "game/arm/ArmStep.h"
#include "platform/core/animator.hpp"
#include "platform/core/audio.hpp"
#include "platform/core/component.hpp"
#include "platform/core/scene_object.hpp"

namespace varnel::game {

class ArmHost;

// One piece an arm carries: lifted where it stands (`from`) and set down at `to`.
struct Carry {
    platform::SceneObject* piece = nullptr;  // the model, owned by the scene
    platform::Vec3 from{0.0f};               // where the hand takes it
    platform::Vec3 to{0.0f};                 // where it is set down
};

// A robot arm: plans a move as a list of steps, glides its root along an arc for each step
// while the forearm turns to the reach angle, takes and lets go of pieces at the step ends,
// hands a promotion over to the match controller, and fidgets while the other side thinks.
// It only moves models: which model stands on which square is the match's record.
// Runs its per-frame work after everything else so that it overrides the animated pose.
class Arm : public platform::ComponentOf<Arm>, public ArmReach {
  public:
    platform::Animator* anim = nullptr;        // the arm's animation state machine
    platform::SceneObject* hand = nullptr;     // a carried piece is attached to it
    platform::SceneObject* foreArm = nullptr;  // its local rotation is driven here
    ArmHost* gameScript = nullptr;             // the match controller
    float moveTimer = 1.0f;                    // progress of the current step; 1 when none
    platform::Vec3 moveToPos{0.0f};            // target root position of the current step
    platform::Vec3 moveFromPos{0.0f};          // root position at the step's start
    float animTime = 0.52f;                    // one step, seconds; also the hold cross-fade
    float topHeight = 0.0f;                    // arc height of the current step
    platform::Quat forearmRotFrom{0.0f, 0.0f, 0.0f, 0.0f};  // forearm at the step's start
    platform::Quat forearmRotTo{0.0f, 0.0f, 0.0f, 0.0f};    // forearm at the step's end
    platform::Quat forearmRot{0.0f, 0.0f, 0.0f, 0.0f};      // forearm applied every frame
    float defaultHandRot = 0.0f;                            // hand yaw kept while carrying
    bool promotion = false;                      // the move still needs the promotion choice
    std::vector<Move> moves;                     // the plan; the current step is element 0
    platform::SoundSource* dropSound = nullptr;  // a piece being set down
    float idleTimer = 1.0f;                      // seconds until the next fidget
    bool winning = false;                        // the win pose is playing
    bool tapping = false;                        // the loser's impatient tapping is on
    float winningTimer = 0.0f;                   // blend into the win pose, 0..1

    // Plays the carries of one move in order, then goes home. With `promotion` the last piece
    // stays in hand on its square, is set down at the arm's drop-off point, and the host is
    // asked for the choice.
    void MakeMove(const std::vector<Carry>& carries, bool promotion);
    // Brings a copy of newPiece from the drop-off point to `to`, reports the copy to the host,
    // and ends the move.
    void OptionChosen(platform::SceneObject& newPiece, platform::Vec3 to);
    // Puts the arm back at rest at once; lets go of the pieces of the current step.
    void ResetArm();
    // Starts the win pose.
    void PlayWinAnim();
    // Starts the loser's tapping.
    void StartTapping();

    // The two steps of one carry: take the piece, set it down.
    std::array<Move, 2> CarrySteps(const Carry& carry) const;

  protected:
    void onStart() override;
    void onAfterUpdate() override;

  private:
    void DoNextMove(bool firstMove);
    void StartMovingArm(platform::Vec3 toPos, float angleTo, float baseY);
    platform::Routine DelayHoldAnim(std::string animString, float delay);
    platform::Routine DelayFinishedMove();
    void ResetIdleTimer();
    void PlayDropSound();
    void UpdateHand();
    void UpdateStep(float dt);
    void UpdateFidgets(float dt);
    bool IsWaitingSide() const;

    unsigned planGeneration_ = 0;  // bumped by every new plan and reset; stale step ends stop
    platform::SceneObject* heldPiece_ = nullptr;  // the piece attached to the hand, if any
};

}  // namespace varnel::game

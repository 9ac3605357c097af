/*
 * Moves a robot-like arm through a queue of steps that carry pieces over the board, and plays its
 * idle, tapping and winning motions in between. The front of `moves` is the running step:
 * DoNextMove starts it, UpdateStep advances it frame by frame, and DelayFinishedMove drops or
 * grips the piece, removes the step and starts the next. The game script hears of the end through
 * FinishedMove. A promotion pauses the queue before its last step until OptionChosen adds another
 * one. onStart must run first, as it records the rest pose the other methods return to.
 */
#include "game/arm/Arm.h"

#include <algorithm>
#include <cmath>

#include "game/arm/ArmHost.h"
#include "platform/core/scene.hpp"
#include "platform/core/tween.hpp"

namespace varnel::game {

namespace {

constexpr float kDropArc = 0.09f;   // extra arc height of a step that sets a piece down
constexpr float kCarryArc = 0.05f;  // extra arc height of any other step
constexpr float kArcSlope = 3.5f;   // the arc rises by a 3.5th of the step's length
constexpr float kFirstHoldDelay = 0.1f;
constexpr double kStepEndWait = 0.12;
constexpr double kPromotionSquareWait = 0.4;
constexpr float kTapInterval = 1.5f;
constexpr float kFirstTap = 0.2f;
constexpr float kWinBlendSpeed = 2.0f;
constexpr float kWinPullIn = 0.75f;  // the winner's root moves to 3/4 of its rest z
// Entry of pieceYPos that sets the arm's height at the drop-off point.
constexpr std::size_t kQueenIndex = 4;

}  // namespace

void Arm::onStart() {
    dropSound = object().getComponent<platform::SoundSource>();
    defaultPos = transform().position();
    defaultHandRot = hand->transform().eulerAngles().y;
    // Until the first step the forearm keeps the pose the rig gave it.
    forearmRot = foreArm->transform().localRotation();
}

// Each carry becomes two steps: reach `from` and grip the piece, then reach `to` and release it.
// The second has no animation name, so the hold pose of the first goes on.
std::array<Move, 2> Arm::CarrySteps(const Carry& carry) const {
    platform::SceneObject* p = carry.piece;
    const platform::Vec3 lift{0.0f, GetYPos(p->name()), 0.0f};
    const float aFrom = GetAngleTo(carry.from);
    const float aTo = GetAngleTo(carry.to);
    return {
        Move(GetCalculatedPosition(carry.from, lift, aFrom), "Hold" + p->name(), p, nullptr, aFrom,
             platform::Vec3{0.0f}),
        Move(GetCalculatedPosition(carry.to, lift, aTo), std::nullopt, nullptr, p, aTo, carry.to)};
}

// Replaces the queue and starts it. One carry gives three steps (grip, release, home); with a
// promotion there are four: grip, promotion square, drop-off point, home. The last carry must be
// the pawn's, because its release is the step that gets changed.
void Arm::MakeMove(const std::vector<Carry>& carries, bool promotion_) {
    ++planGeneration_;
    moves.clear();
    for (const Carry& carry : carries) {
        for (auto& step : CarrySteps(carry)) moves.push_back(step);
    }
    moves.emplace_back(defaultPos, "Idle", nullptr, nullptr, 0.0f, platform::Vec3{0.0f});
    if (promotion_) {
        // Keep the pawn in hand on the promotion square and carry it to the drop-off point.
        Move& putDown = moves[moves.size() - 2];
        platform::SceneObject* pawn = putDown.dropTransform;
        putDown.dropTransform = nullptr;
        const platform::Vec3 off = GetOffPos();
        const float angle = GetAngleTo(off);
        moves.insert(moves.end() - 1,
                     Move(GetCalculatedPosition(off, {0.0f, pieceYPos[kQueenIndex], 0.0f}, angle),
                          std::nullopt, nullptr, pawn, angle, off));
    }
    promotion = promotion_;
    DoNextMove(true);
}

// The queue must not be empty here. Only the first step of a plan delays its animation.
void Arm::DoNextMove(bool firstMove) {
    const Move& m = moves.front();
    StartMovingArm(m.toPos, m.angleTo, m.dropTransform != nullptr ? kDropArc : kCarryArc);
    if (m.animString)
        startRoutine(DelayHoldAnim(*m.animString, firstMove ? kFirstHoldDelay : 0.0f));
}

void Arm::StartMovingArm(platform::Vec3 toPos, float angleTo, float baseY) {
    const platform::Transform& forearm = foreArm->transform();
    forearmRotFrom = forearm.localRotation();
    const platform::Vec3 angles = forearm.localEulerAngles();
    forearmRotTo = platform::fromEuler({angles.x, angles.y, angleTo});
    moveTimer = 0.0f;
    moveFromPos = transform().position();
    moveToPos = toPos;
    // A step 0.7 long rises 0.2 plus the base: 0.25 in all, or 0.29 when it sets a piece down.
    topHeight = glm::distance(moveFromPos, toPos) / kArcSlope + baseY;
}

// The name is taken by value because the step it comes from may be erased while the routine waits.
// The delay is taken off the blend time, so both together last animTime, as long as a step.
platform::Routine Arm::DelayHoldAnim(std::string animString, float delay) {
    co_await platform::waitSeconds(delay);
    anim->crossFade(animString, animTime - delay);
}

// Runs once a step has arrived. A piece is released before the wait but gripped only after it, so
// a reset during the wait leaves the next piece ungripped.
platform::Routine Arm::DelayFinishedMove() {
    const unsigned generation = planGeneration_;
    // A copy, since the queue can be replaced during the wait.
    const Move m = moves.front();
    // With three steps left (promotion square, drop-off point, home), the front one is the
    // promotion square, however many carries came before.
    const bool atPromotionSquare = promotion && moves.size() == 3;
    if (m.dropTransform != nullptr) {
        m.dropTransform->setParent(nullptr, true);
        m.dropTransform->transform().setPosition(m.snapPos);
        if (heldPiece_ == m.dropTransform) heldPiece_ = nullptr;
    }
    if (m.dropTransform != nullptr || atPromotionSquare) PlayDropSound();
    co_await platform::waitSeconds(atPromotionSquare ? kPromotionSquareWait : kStepEndWait);

    // A reset (or a new plan after one) during the wait ends this step where it stands.
    if (gameScript->IsGameFinished() || generation != planGeneration_) co_return;
    if (m.pickupTransform != nullptr) {
        m.pickupTransform->setParent(hand, true);
        heldPiece_ = m.pickupTransform;
    }
    moves.erase(moves.begin());
    // Only the way home is left, so the pawn has been dropped off. The arm now stands still until
    // OptionChosen puts a step in front.
    if (promotion && moves.size() == 1) {
        promotion = false;
        gameScript->ShowPromotionOption();
    } else if (!moves.empty()) {
        DoNextMove(false);
    } else {
        ResetIdleTimer();
        gameScript->FinishedMove();
    }
}

void Arm::PlayDropSound() {
    if (dropSound == nullptr) return;
    dropSound->pitch = scene().random().range(0.9f, 1.1f);
    dropSound->play();
}

// Resumes the queue paused for a promotion: a copy of the chosen piece appears at the drop-off
// point, the arm takes it, and a new step ahead of the way home sets it down on `to`.
void Arm::OptionChosen(platform::SceneObject& newPiece, platform::Vec3 to) {
    const platform::Vec3 o = GetOffPos();
    platform::SceneObject& copy = scene().instantiate(newPiece, o, newPiece.transform().rotation());
    copy.setName(newPiece.name());
    gameScript->AddToCurrentPieces(copy);

    const float h = GetYPos(newPiece.name());
    // The arm is placed and posed before the copy is attached to the hand, so the carry starts
    // from the drop-off point.
    transform().setPosition(GetCalculatedPosition(o, {0.0f, h, 0.0f}, GetAngleTo(o)));
    anim->play("Hold" + newPiece.name());
    copy.setParent(hand, true);
    heldPiece_ = &copy;

    const float angle = GetAngleTo(to);
    moves.insert(moves.begin(), Move(GetCalculatedPosition(to, {0.0f, h, 0.0f}, angle),
                                     std::nullopt, nullptr, &copy, angle, to));
    DoNextMove(false);
}

void Arm::ResetArm() {
    // Makes a DelayFinishedMove that is still waiting end without touching the queue.
    ++planGeneration_;
    anim->play("Idle");
    if (!moves.empty()) {
        if (moves.front().pickupTransform != nullptr)
            moves.front().pickupTransform->setParent(nullptr, true);
        if (moves.front().dropTransform != nullptr)
            moves.front().dropTransform->setParent(nullptr, true);
    }
    // A pawn carried to the promotion square is in hand although the step drops nothing.
    if (heldPiece_ != nullptr) heldPiece_->setParent(nullptr, true);
    heldPiece_ = nullptr;
    winning = false;
    tapping = false;
    transform().setPosition(defaultPos);
    idleTimer = 1.0f;
    // 1 means no step is running, so UpdateStep returns at once and the interrupted step never
    // reports its arrival.
    moveTimer = 1.0f;
    forearmRot = platform::Quat{1.0f, 0.0f, 0.0f, 0.0f};
}

void Arm::PlayWinAnim() {
    anim->crossFade("Win", 0.5f);
    winning = true;
    winningTimer = 0.0f;
}

void Arm::StartTapping() {
    tapping = true;
    idleTimer = kFirstTap;
}

void Arm::ResetIdleTimer() {
    idleTimer = tapping ? kTapInterval : scene().random().range(3.2f, 6.0f);
}

// Sets the forearm anew each frame, over the pose the animation gave it. After a win the weight
// shifts from forearmRot to the animated pose within half a second, while the arm slides to its
// pulled-in place.
void Arm::onAfterUpdate() {
    const float dt = scene().clock().deltaTime();
    platform::Transform& forearm = foreArm->transform();
    if (winning) {
        winningTimer = std::min(1.0f, winningTimer + kWinBlendSpeed * dt);
        forearm.setLocalRotation(
            platform::nlerp(forearmRot, forearm.localRotation(), winningTimer));
        const platform::Vec3 pulledIn{defaultPos.x, defaultPos.y, kWinPullIn * defaultPos.z};
        transform().setPosition(glm::mix(defaultPos, pulledIn, winningTimer));
    } else {
        forearm.setLocalRotation(forearmRot);
    }
    UpdateHand();
    UpdateStep(dt);
    UpdateFidgets(dt);
}

void Arm::UpdateHand() {
    if (moves.empty()) return;
    platform::Transform& h = hand->transform();
    const platform::Vec3 angles = h.eulerAngles();
    // Only the heading is fixed, to the one recorded in onStart; the other two angles stay as
    // animated.
    const platform::Quat level = platform::fromEuler({angles.x, defaultHandRot, angles.z});
    // A carried piece keeps its heading; on the way home the hand eases back into the animation.
    h.setRotation(moves.size() > 1 ? level : platform::nlerp(level, h.rotation(), moveTimer));
}

void Arm::UpdateStep(float dt) {
    if (moveTimer >= 1.0f) return;
    // Clamping makes the timer hit exactly 1, which the test below relies on; the early return
    // then keeps the arrival from being reported twice.
    moveTimer = std::min(1.0f, moveTimer + dt / animTime);
    const float e = platform::ease(platform::Ease::InOutSine, moveTimer);
    // A triangle over the step: half of topHeight at 0.25, all of it at 0.5 and none at 1, so the
    // arm ends exactly on moveToPos.
    const float lift = topHeight * (1.0f - std::fabs(std::fmod(2.0f * moveTimer, 2.0f) - 1.0f));
    transform().setPosition(moveFromPos + (moveToPos - moveFromPos) * e +
                            platform::Vec3{0.0f, lift, 0.0f});
    forearmRot = platform::nlerp(forearmRotFrom, forearmRotTo, e);
    if (moveTimer == 1.0f) startRoutine(DelayFinishedMove());
}

bool Arm::IsWaitingSide() const {
    return isPlayer1 ? gameScript->CurrentPlayer() == 1 : gameScript->CurrentPlayer() == 0;
}

void Arm::UpdateFidgets(float dt) {
    // Tapping ignores both whose turn it is and whether the game has finished.
    if (!tapping && (gameScript->IsGameFinished() || !IsWaitingSide())) return;
    // A timer already at zero or below stays off until something sets it again; the fidget itself
    // fires only in the frame that crosses zero.
    if (idleTimer <= 0.0f) return;
    idleTimer -= dt;
    if (idleTimer > 0.0f) return;
    if (tapping) {
        idleTimer = kTapInterval;
        anim->play("Tap");
        return;
    }
    idleTimer = scene().random().range(3.2f, 6.0f);
    anim->play(scene().random().range(0, 3) == 0 ? "Wrist" : "Tap");
}

}  // namespace varnel::game

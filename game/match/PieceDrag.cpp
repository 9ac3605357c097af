#include "game/match/PieceDrag.h"

#include <algorithm>
#include <cmath>

#include "game/arm/TableGeometry.h"
#include "game/match/Square.h"
#include "platform/core/camera.hpp"
#include "platform/core/collider.hpp"
#include "platform/core/scene.hpp"

namespace varnel::game {

namespace {
// How far the pointer moves before a press becomes a drag, as a share of the window's shorter
// side: a touch that trembles a little stays a touch.
constexpr float kDragStart = 0.015f;
// The lifted piece hovers this high over the board, held no further out than the pieces set down
// beside it.
constexpr float kLiftHeight = 0.022f;
constexpr float kHoldReach = kDropX;
}  // namespace

void PieceDrag::Press(Square& square, platform::Vec2 at) {
    End();
    from_ = &square;
    pressedAt_ = at;
}

bool PieceDrag::Move(const platform::Scene& scene, platform::Vec2 at) {
    if (from_ == nullptr) return false;
    const platform::Vec2 screen = scene.screenSize();
    bool lifted = false;
    if (piece_ == nullptr) {
        if (glm::length(at - pressedAt_) < kDragStart * std::min(screen.x, screen.y)) return false;
        piece_ = from_->currentPiece;
        if (piece_ == nullptr) return false;
        rest_ = piece_->transform().position();
        collider_ = piece_->getComponent<platform::Collider>();
        if (collider_ != nullptr) collider_->setEnabled(false);
        lifted = true;
    }
    const platform::Camera* camera = scene.mainCamera();
    if (camera == nullptr) return lifted;
    const platform::Ray ray = camera->screenPointToRay(at, screen);
    // Where the pointer's ray meets the height the piece hovers at; a ray that never comes down
    // to it leaves the piece where it was.
    if (ray.direction.y >= -1e-4f) return lifted;
    const float along = (kLiftHeight - ray.origin.y) / ray.direction.y;
    if (along <= 0.0f) return lifted;
    const platform::Vec3 held = ray.origin + along * ray.direction;
    piece_->transform().setPosition({std::clamp(held.x, -kHoldReach, kHoldReach), kLiftHeight,
                                     std::clamp(held.z, -kHoldReach, kHoldReach)});
    return lifted;
}

void PieceDrag::End() {
    if (piece_ != nullptr) {
        piece_->transform().setPosition(rest_);
        if (collider_ != nullptr) collider_->setEnabled(true);
    }
    from_ = nullptr;
    piece_ = nullptr;
    collider_ = nullptr;
}

}  // namespace varnel::game

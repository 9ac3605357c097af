#include "game/match/Square.h"

#include "game/match/Game.h"
#include "platform/core/scene.hpp"

namespace varnel::game {

namespace {
constexpr float kCheckmateSpin = 75.0f;  // degrees per second
constexpr platform::Color kCheckmateRed{1.0f, 0.0f, 0.0f, 1.0f};
// The check mark is the ring grown past the king's foot and thickened, so that it shows around
// the king from any side rather than under it.
constexpr platform::Vec3 kCheckmateScale{1.4f, 2.0f, 1.4f};
}  // namespace

void Square::ShowSquare(bool show, bool animate_, platform::Color c) {
    // A checked king that may move keeps its mark and becomes touchable. Once selected, shown
    // without animation, it gets the normal ring, but the checkmate flag stays, so the mark can
    // return.
    if (checkmate && show) {
        if (animate_) {
            col->setEnabled(true);
            ShowCheckmate(true, false);
            return;
        }
        ShowCheckmate(false, false);
    }
    col->setEnabled(show);
    // The colour has to be set after ShowCheckmate, which swaps the material and paints it red.
    meshRenderer->material.color = c;
    circle->setActive(show);
    animate = animate_ && show;
    // Clears whatever size the pulse left behind.
    circle->transform().setLocalScale({1.0f, 1.0f, 1.0f});
}

void Square::ShowCheckmate(bool show, bool changeCheckmateValue) {
    if (changeCheckmateValue) checkmate = show;
    checkmateShown = show;
    meshRenderer->material = show ? checkmateMat : circleMat;
    meshRenderer->material.color = kCheckmateRed;
    circle->transform().setLocalEulerAngles({0.0f, 0.0f, 0.0f});
    circle->transform().setLocalScale(show ? kCheckmateScale : platform::Vec3(1.0f));
    circle->setActive(show);
}

void Square::onUpdate() {
    if (animate && !checkmateShown) circle->transform().setLocalScale(gameScript->circleScale);
    if (checkmateShown) {
        circle->transform().rotate({0.0f, kCheckmateSpin * scene().clock().deltaTime(), 0.0f});
    }
}

void Square::onPointerDown(const platform::PointerEvent& event) {
    // The collider is the gate: a square without a shown ring takes no touch.
    if (col != nullptr && col->enabled()) gameScript->SquareTouched(*this, event.screenPosition);
}

void Square::onDrag(const platform::PointerEvent& event) {
    gameScript->PointerDragged(event.screenPosition);
}

void Square::onPointerUp(const platform::PointerEvent& event) {
    gameScript->PointerReleased(event.screenPosition);
}

}  // namespace varnel::game

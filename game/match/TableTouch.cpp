/*
 * Forwards pointer events to the Game, a press with the touched object, drags and releases by
 * screen position alone; while gameScript is null they are dropped.
 */
#include "game/match/TableTouch.h"

#include "game/match/Game.h"

namespace varnel::game {

void TableTouch::onPointerDown(const platform::PointerEvent& event) {
    if (gameScript != nullptr) gameScript->TablePressed(object(), event.screenPosition);
}

void TableTouch::onDrag(const platform::PointerEvent& event) {
    if (gameScript != nullptr) gameScript->PointerDragged(event.screenPosition);
}

void TableTouch::onPointerUp(const platform::PointerEvent& event) {
    if (gameScript != nullptr) gameScript->PointerReleased(event.screenPosition);
}

}  // namespace varnel::game

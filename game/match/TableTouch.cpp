#include "game/match/TableTouch.h"

#include "game/match/Game.h"

namespace varnel::game {

void TableTouch::onPointerDown(const platform::PointerEvent&) {
    if (gameScript != nullptr) gameScript->TablePressed(object());
}

}  // namespace varnel::game

#pragma once

#include "platform/core/component.hpp"

namespace varnel::game {

class Game;

// Passes a touch on a piece model or on the table around the board to the match controller,
// which counts a piece for the square it stands on, and the pointer's moves and release after
// it, which may carry the piece.
class TableTouch : public platform::ComponentOf<TableTouch> {
  public:
    Game* gameScript = nullptr;  // the match controller

  protected:
    void onPointerDown(const platform::PointerEvent& event) override;
    void onDrag(const platform::PointerEvent& event) override;
    void onPointerUp(const platform::PointerEvent& event) override;
};

}  // namespace varnel::game

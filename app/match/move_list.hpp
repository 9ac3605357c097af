// The collapsible list of the match's moves beside the table, in standard notation.
#pragma once

#include <cstddef>
#include <vector>

#include "game/match/Game.h"
#include "platform/core/component.hpp"
#include "platform/core/ui.hpp"

namespace varnel::app {

// The toggle opens and closes the list (closed whenever the menu shows, so every match starts
// with it closed); the list shows the last lines of moves, the line of the latest move in the
// accent colour. On a tall screen, where the board fills the width, neither shows.
class MoveList : public platform::ComponentOf<MoveList> {
  public:
    const game::Game* game = nullptr;
    platform::SceneObject* toggle = nullptr;  // the "Moves" button
    platform::SceneObject* panel = nullptr;   // the list's surface, holding the lines
    std::vector<platform::Text*> lines;       // top to bottom
    bool open = false;

    // Opens a closed list and closes an open one.
    void Toggle() { open = !open; }
    // Lines align to the right in a right-to-left language; the moves keep their own order.
    void SetRightToLeft(bool rightToLeft);

  protected:
    void onUpdate() override;

  private:
    void Refill();
    std::size_t shownMoves_ = static_cast<std::size_t>(-1);  // moves the lines show
};

// Builds the toggle and the list on the match's canvas, at its right edge, clear of the board.
MoveList& wireMoveList(platform::Scene& scene, platform::SceneObject& canvas,
                       const game::Game& game);

}  // namespace varnel::app

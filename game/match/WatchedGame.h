#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chess/logic/moves/ktSimpleMove.h"

namespace varnel::game {

// A recorded game to watch on the table: its moves as the notation reader made them (a
// promotion's record names the piece chosen), the players and the result from its tags, and
// why the reading stopped before the end, if it did.
struct WatchedGame {
    std::vector<std::shared_ptr<ktSimpleMove>> moves;  // oldest first
    std::array<std::string, 2> names{"?", "?"};        // White and Black tags
    std::string result = "*";                          // the Result tag
    std::string problem;                               // empty when the game was read whole
};

// Game `number` (1 is the first) of PGN text that may hold several games. A number past the
// last game gives no moves and a problem saying so; text without any game gives neither.
WatchedGame ReadWatchedGame(std::string_view text, int number);

}  // namespace varnel::game

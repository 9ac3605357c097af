#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "chess/logic/moves/ktSimpleMove.h"

// A game from the start position as standard PGN, the text any chess program opens: the Seven
// Tag Roster, movetext with check and mate marks and the promotion pieces really chosen, and
// the result.
struct ktPgnGame {
    std::string event = "Varnel";
    std::string site;  ///< written "?" when empty
    std::string date;  ///< YYYY.MM.DD (ktPgnDate)
    std::string white;
    std::string black;
    std::vector<std::shared_ptr<ktSimpleMove>> moves;  ///< the game, oldest move first
    /// For each move, the kind a promoting pawn became (2 rook .. 5 queen); 0, or a missing
    /// entry, for a queen and for moves that do not promote.
    std::vector<std::int8_t> promotions;
};

/// The game as PGN. The result follows from the last position: "1-0" or "0-1" after checkmate,
/// "1/2-1/2" after stalemate, otherwise "*" (still being played).
std::string ktWritePgn(const ktPgnGame& game);

/// The local date of `when` as PGN writes dates, "2026.12.24".
std::string ktPgnDate(std::time_t when);

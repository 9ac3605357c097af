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
    /// The game, oldest move first, as a board made it: a promotion's record names the piece
    /// chosen (`promotedTo`; a queen when it names none).
    std::vector<std::shared_ptr<ktSimpleMove>> moves;
};

/// The game as PGN. The result follows from the last position: "1-0" or "0-1" after checkmate,
/// "1/2-1/2" after stalemate, otherwise "*" (still being played).
std::string ktWritePgn(const ktPgnGame& game);

/// The local date of `when` as PGN writes dates, "2026.12.24".
std::string ktPgnDate(std::time_t when);

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chess/logic/moves/ktSimpleMove.h"

class ktBoard;

// A game from the start position as its list of move records, written as algebraic or
// coordinate text (optionally after PGN tag lines) and read back from algebraic text.
// The records are shared with whoever supplied them, never copied.
class ktNotation {
  public:
    enum class NotationType { Algebraic = 0, Coordinate = 1 };
    enum class FormatType { None = 0, PGN = 1 };

    /// An empty game.
    ktNotation() = default;
    /// The game held in fromBoard's history, in order; the board is not changed.
    explicit ktNotation(const ktBoard& fromBoard);

    /// Appends the record itself.
    void AddMove(const std::shared_ptr<ktSimpleMove>& move);
    /// Appends a coordinate move written like "e2-e4"; does nothing for Algebraic or castling.
    void AddMove(std::string_view move, NotationType notationType);

    /// The game as text; see the .cpp for the exact layout.
    std::string writeFullNotation(NotationType type, FormatType formatType) const;
    /// The algebraic text with a line break before every one- or two-digit move number but the
    /// first.
    std::string getLogFriendlyNotation() const;
    /// Replaces moves with the game read from curgame: PGN or plain movetext, up to its result,
    /// or up to the first move that cannot be played here (readProblem then says why).
    void Read(std::string_view curgame);

    std::vector<std::shared_ptr<ktSimpleMove>> moves;  ///< the game, oldest move first
    /// Read may promote to any piece the text names (the record's `promotedTo` keeps it);
    /// unset, a promotion other than to a queen stops the reading, as the flat board needs.
    bool anyPromotion = false;
    std::string
        site;  ///< value of the Site tag: the address the application was opened with, if any
    /// Why the last Read stopped before the end of the game text, for the player (such as
    /// "Stopped at \"exd8=N\": this board promotes to a queen only"); empty when it read all.
    std::string readProblem;
};

/// Makes the notation's moves on board, using the generator's record for each where one matches
/// (so castling and en passant keep their kind); logs "couldn't find: " and makes the notation's
/// own record otherwise. The board is not reset first.
void LoadGame(ktBoard& board, const ktNotation& notation);

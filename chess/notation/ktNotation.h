#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chess/logic/moves/ktSimpleMove.h"

class ktBoard;

// What the board that is to show a game read from text can do.
struct ktBoardAbilities {
    bool underPromotion = true;  ///< it shows a pawn promoted to a rook, knight or bishop
    bool setUp = true;           ///< it starts from the position of a FEN tag
};

// A game, from the start position or a FEN's, as its list of move records, written as algebraic or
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
    /// Why a Read stopped before the end of the game text.
    enum class Stop {
        None,            ///< it read the whole game
        NotAMove,        ///< a word that is no move in its position (readStopAt: the word)
        Ambiguous,       ///< a move more than one piece can make (the word)
        QueenOnly,       ///< an under-promotion the board cannot show (the word)
        NeverClosed,     ///< a comment, variation or tag that never ends (the mark)
        SetUpNotShown,   ///< a FEN start on a board that cannot set one up
        SetUpUnreadable  ///< a FEN tag that names no playable position (the reason)
    };

    /// Replaces moves (and startFen) with the game read from curgame: PGN or plain movetext,
    /// up to its result, or up to the first move that cannot be played here (readStop then says
    /// why). A promotion gets the piece it names (`promotedTo` of its record) and a game with a
    /// FEN tag starts from that position, as far as `board` can show them.
    void Read(std::string_view curgame, ktBoardAbilities board = {});
    /// A board in the position the game starts from: startFen's, or the start position.
    ktBoard startBoard() const;

    std::vector<std::shared_ptr<ktSimpleMove>> moves;  ///< the game, oldest move first
    std::string
        site;  ///< value of the Site tag: the address the application was opened with, if any
    std::string startFen;  ///< the position the game starts from; empty for the start position
    Stop readStop = Stop::None;  ///< why the last Read stopped early
    std::string readStopAt;      ///< the word, mark or reason it stopped at (see Stop)
    /// The same in English, for the log and for a board without translations (such as
    /// "Stopped at \"exd8=N\": this board promotes to a queen only"); empty when it read all.
    std::string readProblem;
};

/// The text of each early stop: the key of the player's language files and the English text,
/// in which "{word}" stands for readStopAt.
struct ktReadStopText {
    const char* key;
    const char* english;
};
/// The text of stop (None has empty texts).
ktReadStopText ktTextOf(ktNotation::Stop stop);
/// text with its first "{word}" replaced by word.
std::string ktFillWord(std::string text, std::string_view word);

/// Makes the notation's moves on board, using the generator's record for each where one matches
/// (so castling and en passant keep their kind); logs "couldn't find: " and makes the notation's
/// own record otherwise; a promotion gets the piece its record names. The board is not reset
/// first: callers start from the notation's startBoard().
void LoadGame(ktBoard& board, const ktNotation& notation);

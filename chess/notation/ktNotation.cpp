/*
 * Keeps a game as a list of shared move records, writes it as coordinate or algebraic text, and
 * plays it onto a board. Algebraic text depends on the position before each move, so writing
 * replays the game from the start board. That replay and LoadGame both hand records to a board,
 * which writes into them, so a promotion choice is read before the move is made and given to
 * promote afterwards.
 */
#include "chess/notation/ktNotation.h"

#include <charconv>
#include <ctime>
#include <optional>

#include "chess/logic/ktBoard.h"
#include "chess/logic/ktDebugLog.h"
#include "chess/logic/ktGlobal.h"
#include "chess/notation/ktAlgebraicMove.h"

namespace {

using MoveRef = std::shared_ptr<ktSimpleMove>;

// The local date and time for the Date tag.
std::string LocalDateTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string TagLine(const char* name, const std::string& value) {
    return std::string(" [") + name + " \"" + value + "\"]\n";
}

// The move number a FEN's last field gives, 1 without one.
int FullmoveNumber(const std::string& fen) {
    // A FEN ending in "0 12" gives 12; a last field that is missing, unreadable or not positive
    // leaves 1.
    const std::size_t space = fen.find_last_of(' ');
    int number = 0;
    if (space != std::string::npos) {
        std::from_chars(fen.data() + space + 1, fen.data() + fen.size(), number);
    }
    return number > 0 ? number : 1;
}

}  // namespace

// The notation shares the board's own records, so later writes to them show in both.
ktNotation::ktNotation(const ktBoard& fromBoard) {
    for (const MoveRef& m : fromBoard.moves()) AddMove(m);
}

void ktNotation::AddMove(const std::shared_ptr<ktSimpleMove>& move) {
    moves.push_back(move);
}

// Reads squares at positions 0 and 3, so in "e2-e4" the separator is skipped unchecked. A name
// that matches no square becomes index 0, and castling text adds nothing.
void ktNotation::AddMove(std::string_view move, NotationType notationType) {
    if (notationType != NotationType::Coordinate || move == "0-0" || move == "0-0-0") return;
    const std::uint8_t from = ktGlobal::IndexFromCellName(move.substr(0, 2));
    const std::uint8_t to =
        ktGlobal::IndexFromCellName(move.size() > 3 ? move.substr(3, 2) : std::string_view());
    moves.push_back(std::make_shared<ktSimpleMove>(from, to, 0));
}

std::string ktNotation::writeFullNotation(NotationType type, FormatType formatType) const {
    std::string text;
    if (type == NotationType::Coordinate) {
        for (const MoveRef& m : moves)
            text += ktGlobal::PosToString(m->from) + "-" + ktGlobal::PosToString(m->to) + " ";
    }
    if (formatType == FormatType::PGN) {
        text = TagLine("Event", "Varnel") + TagLine("Site", site) +
               TagLine("Date", LocalDateTime()) + TagLine("White", "Chessplayer1") +
               TagLine("Black", "Chessplayer2") + TagLine("Result", "1/2-1/2");
    }
    // A game from a set-up position names it, so that reading the text back starts there.
    if (!startFen.empty()) text += "[SetUp \"1\"]\n[FEN \"" + startFen + "\"]\n";
    if (type == NotationType::Algebraic) {
        ktBoard replay = startBoard();
        int number = FullmoveNumber(startFen);
        bool first = true;
        for (const MoveRef& m : moves) {
            const bool white = replay.whiteTurnToMove();
            // White's moves carry the number, and so does a first move by Black: a game starting
            // with Black at 12 reads "12... e5 13. Nf3".
            if (white || first) text += std::to_string(number) + (white ? ". " : "... ");
            if (!white) ++number;
            first = false;
            // Making the record again writes a queen into it; the choice it named stays.
            const int chosen = m->promotedTo;
            // The text must be made before the move, while the piece still stands on its origin.
            text += ktAlgebraicMove(replay, *m, chosen) + " ";
            replay.move(m);
            replay.promote(chosen);
        }
    }
    return text;
}

// A FEN that cannot be read falls back to the default board, and its error text is dropped.
ktBoard ktNotation::startBoard() const {
    std::string error;
    if (startFen.empty()) return ktBoard();
    std::optional<ktBoard> board = ktBoard::fromFen(startFen, error);
    return board ? *board : ktBoard();
}

std::string ktNotation::getLogFriendlyNotation() const {
    std::string text = writeFullNotation(NotationType::Algebraic, FormatType::None);
    // Each insertion lies before the positions tested after it, so all three tests see the
    // characters as they were; the scan then goes on three places after the period.
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '.') {
            ++i;
            continue;
        }
        if (i >= 1 && text[i - 1] == ' ')
            text.insert(text.begin() + static_cast<std::ptrdiff_t>(i - 1), '\n');
        // This test serves one-digit numbers and the next two-digit ones. In "1. e4 e5 2. Nf3" the
        // second period is at 10 and the space at 8, so the break goes in front of that space.
        if (i >= 3 && text[i - 2] == ' ')
            text.insert(text.begin() + static_cast<std::ptrdiff_t>(i - 2), '\n');
        if (i >= 4 && text[i - 3] == ' ')
            text.insert(text.begin() + static_cast<std::ptrdiff_t>(i - 3), '\n');
        // An insertion moves the period one place on; a step of one would find it again and insert
        // without end.
        i += 3;
    }
    return text;
}

// Plays on from the board as it stands, without looking at startFen, so the caller must set up the
// starting position.
void LoadGame(ktBoard& board, const ktNotation& notation) {
    for (const MoveRef& nm : notation.moves) {
        MoveRef match;
        for (const MoveRef& m : board.findLegalMoves(board.whiteTurnToMove())) {
            // The generated record is preferred because one read from coordinate text is always
            // Simple and lacks the extra squares of castling or en passant.
            if (m->from == nm->from && m->to == nm->to) {
                match = m;
                break;
            }
        }
        if (!match) {
            ktDebugLog("couldn't find: " + ktGlobal::MoveToString(nm));
            // An unmatched move is logged and then played as recorded.
            match = nm;
        }
        // Read before the move, since match may be this very record and the board overwrites its
        // promotedTo.
        const int chosen = nm->promotedTo;
        board.move(match);
        board.promote(chosen);
    }
}

/*
 * Replays the game's records on a private board to build its PGN text, because a move's notation,
 * its check mark and the result all depend on the position reached. Move numbers, moves and the
 * result are first gathered as separate words. The tag lines come next, since one of them repeats
 * the result, and the words are then wrapped below them.
 */
#include "chess/notation/ktPgn.h"

#include "chess/logic/ktBoard.h"
#include "chess/notation/ktAlgebraicMove.h"

namespace {

constexpr std::size_t kLineLength = 79;  // PGN export lines stay below 80 characters

// A tag value between quotes, with quotes and backslashes escaped.
std::string TagLine(const char* name, const std::string& value) {
    std::string line = std::string("[") + name + " \"";
    for (char c : value) {
        if (c == '"' || c == '\\') line += '\\';
        // Line ends are dropped, so a tag always stays on one line.
        if (c != '\n' && c != '\r') line += c;
    }
    return line + "\"]\n";
}

std::string Result(ktBoard& board) {
    const bool white = board.whiteTurnToMove();
    if (!board.findStrictLegalMoves(white).empty()) return "*";
    if (!board.isChecked(white)) return "1/2-1/2";
    return white ? "0-1" : "1-0";
}

}  // namespace

std::string ktPgnDate(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y.%m.%d", &local);
    return text;
}

std::string ktWritePgn(const ktPgnGame& game) {
    ktBoard replay;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < game.moves.size(); ++i) {
        const ktSimpleMove& m = *game.moves[i];
        const int chosen = m.promotedTo != 0 ? m.promotedTo : 5;
        // i counts half-moves: 0 gives "1." and 2 gives "2."; Black's moves get no number.
        if (replay.whiteTurnToMove()) words.push_back(std::to_string(i / 2 + 1) + ".");
        // The word and the side are both taken before the move is made, while the piece still
        // stands on its old square.
        std::string word = ktAlgebraicMove(replay, m, chosen, ktRivals::Legal);
        const bool white = replay.whiteTurnToMove();
        replay.move(ktToRecord(ktToPlain(m)));
        // The piece really chosen stands on the board from now on, so its later moves get its
        // letter.
        replay.promote(chosen);
        if (replay.isChecked(!white))
            word += replay.findStrictLegalMoves(!white).empty() ? "#" : "+";
        words.push_back(word);
    }
    const std::string result = Result(replay);
    words.push_back(result);

    std::string text =
        TagLine("Event", game.event) + TagLine("Site", game.site.empty() ? "?" : game.site) +
        TagLine("Date", game.date) + TagLine("Round", "-") + TagLine("White", game.white) +
        TagLine("Black", game.black) + TagLine("Result", result) + "\n";
    std::size_t lineStart = text.size();
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) {
            // The 1 is the joining blank: after 75 characters a 3-character word still fits (79),
            // a 4-character one starts a new line.
            const bool fits = text.size() - lineStart + 1 + words[i].size() <= kLineLength;
            text += fits ? " " : "\n";
            if (!fits) lineStart = text.size();
        }
        text += words[i];
    }
    return text + "\n";
}

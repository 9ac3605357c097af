#include <cctype>
#include <cstdlib>

#include "chess/logic/ktBoard.h"
#include "chess/logic/ktDebugLog.h"
#include "chess/logic/ktGlobal.h"
#include "chess/notation/ktNotation.h"
#include "common/quote.hpp"

// Reading game text as players paste it: PGN with tag lines, comments, variations, NAGs, move
// numbers glued to their moves or not, check and mate marks, both castling spellings and a
// result at the end. Each move is matched against the fully legal moves of a private board.

namespace {

using MoveRef = std::shared_ptr<ktSimpleMove>;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Characters that end a word even without a blank before them.
bool EndsWord(char c) {
    return IsBlank(c) || c == '{' || c == '}' || c == '(' || c == ')' || c == '[' || c == ']' ||
           c == ';' || c == '$';
}

// The position just past the mark closing the one at `open` ('{', '[' or a '(' with nesting),
// or npos when the text ends first. Quotes inside a tag pair and comments inside a variation
// are passed over whole, so their own brackets do not count.
size_t PastClosing(std::string_view text, size_t open) {
    const char kind = text[open];
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (kind == '{') {
            if (c == '}') return i + 1;
        } else if (kind == '[') {
            if (c == '"') {
                i = text.find('"', i + 1);
                if (i == std::string_view::npos) return i;
            } else if (c == ']') {
                return i + 1;
            }
        } else if (c == '{') {
            i = PastClosing(text, i);
            if (i == std::string_view::npos) return i;
            --i;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

bool IsResult(std::string_view word) {
    return word == "1-0" || word == "0-1" || word == "1/2-1/2" || word == "*" ||
           word == "\xC2\xBD-\xC2\xBD";  // "½-½"
}

// Drops a leading move number: "12.", "3...", black's "..." and the number of "1.e4" (glued to
// its move). A word of digits alone is a number too.
std::string_view WithoutMoveNumber(std::string_view word) {
    size_t digits = 0;
    while (digits < word.size() && std::isdigit(static_cast<unsigned char>(word[digits]))) ++digits;
    size_t dots = digits;
    while (dots < word.size() && word[dots] == '.') ++dots;
    if (dots > digits || digits == word.size()) return word.substr(dots);
    return word;
}

int KindFromLetter(char letter) {
    switch (letter) {
        case 'R':
            return 2;
        case 'N':
            return 3;
        case 'B':
            return 4;
        case 'Q':
            return 5;
        case 'K':
            return 6;
        default:
            return 0;
    }
}

// A move word taken apart: "Nbxd2+" is a knight from the b-file to d2.
struct MoveWord {
    int kind = 1;       // 1 pawn .. 6 king; 0 any piece (coordinates such as "g1f3")
    int castling = 0;   // 0 none, 1 short, 2 long
    char fromFile = 0;  // disambiguation, or 0
    char fromRank = 0;  // disambiguation, or 0
    std::uint8_t to = ktGlobal::NoSquare;
    int promotion = 0;  // kind chosen on promotion, 0 when none is written
};

bool IsFile(char c) {
    return c >= 'a' && c <= 'h';
}
bool IsRank(char c) {
    return c >= '1' && c <= '8';
}

// Parses a move in standard or long algebraic notation; false when the word is none.
bool ParseMove(std::string word, MoveWord& out) {
    // Marks after the move: check, mate, and the annotation glyphs "!", "?", "!?" and so on.
    while (!word.empty() && std::string_view("+#!?").find(word.back()) != std::string_view::npos)
        word.pop_back();
    if (word == "O-O" || word == "0-0") return out.castling = 1, true;
    if (word == "O-O-O" || word == "0-0-0") return out.castling = 2, true;
    // The promotion piece: "e8=Q", "e8Q" or "e8(Q)".
    if (word.size() >= 3 && word.back() == ')' && word[word.size() - 3] == '(') {
        word.erase(word.size() - 3, 1);
        word.pop_back();
    }
    if (word.size() >= 2 && KindFromLetter(word.back()) > 1 && KindFromLetter(word.back()) < 6) {
        out.promotion = KindFromLetter(word.back());
        word.pop_back();
        if (!word.empty() && word.back() == '=') word.pop_back();
    }
    if (word.size() < 2 || !IsFile(word[word.size() - 2]) || !IsRank(word.back())) return false;
    out.to = ktGlobal::IndexFromCellName(std::string_view(word).substr(word.size() - 2));
    std::string_view rest = std::string_view(word).substr(0, word.size() - 2);
    const bool lettered =
        !rest.empty() && (KindFromLetter(rest.front()) != 0 || rest.front() == 'P');
    if (lettered) {
        out.kind = rest.front() == 'P' ? 1 : KindFromLetter(rest.front());
        rest.remove_prefix(1);
    }
    for (char c : rest) {
        if (IsFile(c))
            out.fromFile = c;
        else if (IsRank(c))
            out.fromRank = c;
        else if (c != 'x' && c != ':' && c != '-')
            return false;
    }
    if (!lettered && out.fromFile != 0 && out.fromRank != 0) out.kind = 0;
    return true;
}

enum class Found { Move, None, Several };

// The one legal move on `board` that the parsed word names.
Found FindMove(ktBoard& board, const MoveWord& w, MoveRef& move) {
    int found = 0;
    for (const MoveRef& m : board.findStrictLegalMoves(board.whiteTurnToMove())) {
        bool fits;
        if (w.castling != 0) {
            fits = m->kind() == ktMoveKind::Castling && (w.castling == 1) == (m->to % 8 == 6);
        } else {
            const std::string_view from = ktGlobal::SquareNames[m->from];
            fits = m->to == w.to && (w.kind == 0 || std::abs(board.squares[m->from]) == w.kind) &&
                   (w.fromFile == 0 || from[0] == w.fromFile) &&
                   (w.fromRank == 0 || from[1] == w.fromRank);
        }
        if (fits) {
            move = m;
            ++found;
        }
    }
    return found == 0 ? Found::None : found == 1 ? Found::Move : Found::Several;
}

}  // namespace

void ktNotation::Read(std::string_view curgame) {
    moves.clear();
    readProblem.clear();
    ktBoard board;
    auto stop = [&](std::string why) { readProblem = std::move(why); };
    size_t i = 0;
    while (i < curgame.size()) {
        const char c = curgame[i];
        if (IsBlank(c) || c == ')' || c == '}' || c == ']') {
            ++i;
            continue;
        }
        if (c == '{' || c == '[' || c == '(') {
            i = PastClosing(curgame, i);
            if (i == std::string_view::npos) {
                return stop(std::string("Stopped at a \"") + c + "\" that is never closed");
            }
            continue;
        }
        if (c == ';') {  // a comment to the end of the line
            i = curgame.find('\n', i);
            continue;
        }
        size_t end = i;
        while (end < curgame.size() && !EndsWord(curgame[end])) ++end;
        if (c == '$') {  // a numeric annotation glyph, "$1"
            ++end;
            while (end < curgame.size() && std::isdigit(static_cast<unsigned char>(curgame[end])))
                ++end;
            i = end;
            continue;
        }
        const std::string_view word = curgame.substr(i, end - i);
        i = end;
        if (IsResult(word)) return;  // the game ends here; a second one is not read
        const std::string_view token = WithoutMoveNumber(word);
        if (token.empty() || token == "e.p.") {
            ktDebugLog("legitmove:False");
            continue;
        }
        MoveWord parsed;
        MoveRef move;
        const Found found =
            ParseMove(std::string(token), parsed) ? FindMove(board, parsed, move) : Found::None;
        const std::string quoted = varnel::common::quotedInput(token);
        if (found == Found::None) return stop("Stopped at " + quoted + ": not a move here");
        if (found == Found::Several) {
            return stop("Stopped at " + quoted + ": more than one piece can make it");
        }
        const bool underPromotion = parsed.promotion != 0 && parsed.promotion != 5;
        if (underPromotion && !anyPromotion) {
            return stop("Stopped at " + quoted + ": this board promotes to a queen only");
        }
        board.move(move);
        if (underPromotion) board.promote(parsed.promotion);
        moves.push_back(move);
        ktDebugLog("legitmove:True");
    }
}

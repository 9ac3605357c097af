#include <cctype>
#include <cstdlib>
#include <optional>

#include "chess/logic/ktBoard.h"
#include "chess/logic/ktDebugLog.h"
#include "chess/logic/ktGlobal.h"
#include "chess/notation/ktNotation.h"
#include "common/quote.hpp"

// Reading game text as players paste it: PGN with tag lines (escaped quotes included), comments
// of both kinds, variations, NAGs and glyphs, escape lines, move numbers glued to their moves or
// not, check and mate marks, both castling spellings, promotion pieces written any usual way, a
// FEN start and a result at the end, glued to the last move or not. Each move is matched against
// the fully legal moves of a private board. Lines may end in LF, CRLF or CR alone.

namespace {

using MoveRef = std::shared_ptr<ktSimpleMove>;
using Stop = ktNotation::Stop;
constexpr auto npos = std::string_view::npos;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// Characters that end a word even without a blank before them.
bool EndsWord(char c) {
    return IsBlank(c) || c == '{' || c == '}' || c == '(' || c == ')' || c == '[' || c == ']' ||
           c == ';' || c == '$';
}

bool IsPromotionLetter(char c) {
    return c == 'Q' || c == 'R' || c == 'B' || c == 'N';
}

// The end of the line that holds position i: its line-end character, or the end of the text.
size_t LineEnd(std::string_view text, size_t i) {
    while (i < text.size() && !IsLineEnd(text[i])) ++i;
    return i;
}

// True when position i starts a line.
bool AtLineStart(std::string_view text, size_t i) {
    return i == 0 || IsLineEnd(text[i - 1]);
}

// The position just past the quote closing the one at `open`, a backslash escaping the next
// character; npos when the text ends first.
size_t PastQuote(std::string_view text, size_t open) {
    for (size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return npos;
}

// The position just past the mark closing the one at `open` ('{', '[' or a '(' with nesting),
// or npos when the text ends first. A tag's quoted value and a variation's comments of both
// kinds are passed over whole, so their own brackets do not count.
size_t PastClosing(std::string_view text, size_t open) {
    const char kind = text[open];
    if (kind == '{') {
        const size_t close = text.find('}', open);
        return close == npos ? npos : close + 1;
    }
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (kind == '[') {
            if (c == '"') {
                i = PastQuote(text, i);
                if (i == npos) return npos;
                --i;
            } else if (c == ']') {
                return i + 1;
            }
        } else if (c == '{') {
            i = PastClosing(text, i);
            if (i == npos) return npos;
            --i;
        } else if (c == ';') {
            i = LineEnd(text, i);
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return i + 1;
        }
    }
    return npos;
}

// A tag pair "[Name "value"]" as its name and its value without the escapes.
struct Tag {
    std::string name;
    std::string value;
};

Tag ReadTag(std::string_view pair) {
    Tag tag;
    size_t i = 1;
    while (i < pair.size() && IsBlank(pair[i])) ++i;
    while (i < pair.size() && std::isalnum(static_cast<unsigned char>(pair[i]))) {
        tag.name += pair[i++];
    }
    const size_t open = pair.find('"', i);
    const size_t past = open == npos ? npos : PastQuote(pair, open);
    if (past == npos) return tag;
    for (size_t k = open + 1; k + 1 < past; ++k) {
        if (pair[k] == '\\') ++k;
        tag.value += pair[k];
    }
    return tag;
}

constexpr std::string_view kResults[] = {"1-0", "0-1", "1/2-1/2", "*",
                                         "\xC2\xBD-\xC2\xBD"};  // "½-½"

bool IsResult(std::string_view word) {
    for (std::string_view result : kResults) {
        if (word == result) return true;
    }
    return false;
}

// A move with a result glued to it ("Qxf7#1-0"): the move alone, or nothing when there is none.
std::optional<std::string_view> WithoutGluedResult(std::string_view word) {
    for (std::string_view result : kResults) {
        if (word.size() > result.size() && word.ends_with(result))
            return word.substr(0, word.size() - result.size());
    }
    return std::nullopt;
}

// A word of annotation glyphs only ("!", "?!", "+"), as written after a space.
bool IsGlyph(std::string_view word) {
    return word.find_first_not_of("!?+#") == npos;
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

// The end of the word starting at i. A promotion piece in brackets glued to its square
// ("bxa8(N)", "c8(Q)+") belongs to the word; any other bracket ends it.
size_t WordEnd(std::string_view text, size_t i) {
    size_t end = i;
    for (;;) {
        while (end < text.size() && !EndsWord(text[end])) ++end;
        const bool bracketedPiece = end + 2 < text.size() && end > i && text[end] == '(' &&
                                    IsPromotionLetter(text[end + 1]) && text[end + 2] == ')';
        if (!bracketedPiece) return end;
        end += 3;
    }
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
    // The en-passant mark glued to the move: "exd6e.p.".
    if (word.size() > 4 && word.ends_with("e.p.")) word.resize(word.size() - 4);
    // Marks after the move: check, mate, and the annotation glyphs "!", "?", "!?" and so on.
    while (!word.empty() && std::string_view("+#!?").find(word.back()) != npos) word.pop_back();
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

bool Promotes(const ktBoard& board, const ktSimpleMove& m) {
    return std::abs(board.squares[m.from]) == 1 && (m.to <= 7 || m.to >= 56);
}

}  // namespace

ktReadStopText ktTextOf(ktNotation::Stop stop) {
    switch (stop) {
        case Stop::None:
            break;
        case Stop::NotAMove:
            return {"read not a move", "Stopped at {word}: not a move here"};
        case Stop::Ambiguous:
            return {"read ambiguous", "Stopped at {word}: more than one piece can make it"};
        case Stop::QueenOnly:
            return {"read queen only", "Stopped at {word}: this board promotes to a queen only"};
        case Stop::NeverClosed:
            return {"read never closed", "Stopped at a {word} that is never closed"};
        case Stop::SetUpNotShown:
            return {"read set-up not shown",
                    "This game starts from a set-up position, which this board cannot show"};
        case Stop::SetUpUnreadable:
            return {"read set-up unreadable", "The game's starting position is not valid: {word}"};
    }
    return {"", ""};
}

std::string ktFillWord(std::string text, std::string_view word) {
    if (const size_t at = text.find("{word}"); at != std::string::npos) text.replace(at, 6, word);
    return text;
}

void ktNotation::Read(std::string_view curgame, ktBoardAbilities can) {
    moves.clear();
    startFen.clear();
    readStop = Stop::None;
    readStopAt.clear();
    readProblem.clear();
    ktBoard board;
    auto stop = [&](Stop why, std::string at) {
        readStop = why;
        readStopAt = std::move(at);
        readProblem = ktFillWord(ktTextOf(why).english, readStopAt);
    };
    if (curgame.starts_with("\xEF\xBB\xBF")) curgame.remove_prefix(3);  // a byte-order mark
    size_t i = 0;
    while (i < curgame.size()) {
        const char c = curgame[i];
        if (IsBlank(c) || c == ')' || c == '}' || c == ']') {
            ++i;
            continue;
        }
        if ((c == '%' && AtLineStart(curgame, i)) || c == ';') {  // an escape line, a comment
            i = LineEnd(curgame, i);
            continue;
        }
        if (c == '{' || c == '[' || c == '(') {
            const size_t past = PastClosing(curgame, i);
            if (past == npos) return stop(Stop::NeverClosed, std::string("\"") + c + "\"");
            // A FEN tag before the first move sets the game's start position up.
            const Tag tag = c == '[' ? ReadTag(curgame.substr(i, past - i)) : Tag{};
            i = past;
            if (tag.name != "FEN" || !moves.empty()) continue;
            if (!can.setUp) return stop(Stop::SetUpNotShown, "");
            std::string error;
            std::optional<ktBoard> start = ktBoard::fromFen(tag.value, error);
            if (!start) return stop(Stop::SetUpUnreadable, error);
            board = std::move(*start);
            startFen = tag.value;
            continue;
        }
        size_t end = WordEnd(curgame, i);
        if (c == '$') {  // a numeric annotation glyph, "$1"
            ++end;
            while (end < curgame.size() && std::isdigit(static_cast<unsigned char>(curgame[end])))
                ++end;
            i = end;
            continue;
        }
        std::string_view word = curgame.substr(i, end - i);
        i = end;
        if (IsResult(word)) return;  // the game ends here; a second one is not read
        const std::optional<std::string_view> beforeResult = WithoutGluedResult(word);
        if (beforeResult) word = *beforeResult;
        const std::string_view token = WithoutMoveNumber(word);
        if (token.empty() || token == "e.p." || IsGlyph(token)) {
            ktDebugLog("legitmove:False");
            continue;
        }
        MoveWord parsed;
        MoveRef move;
        const Found found =
            ParseMove(std::string(token), parsed) ? FindMove(board, parsed, move) : Found::None;
        const std::string quoted = varnel::common::quotedInput(token);
        // A promotion piece on a move that does not promote names no move here.
        if (found == Found::None ||
            (found == Found::Move && parsed.promotion != 0 && !Promotes(board, *move))) {
            return stop(Stop::NotAMove, quoted);
        }
        if (found == Found::Several) return stop(Stop::Ambiguous, quoted);
        if (parsed.promotion != 0 && parsed.promotion != 5 && !can.underPromotion)
            return stop(Stop::QueenOnly, quoted);
        board.move(move);
        board.promote(parsed.promotion);
        moves.push_back(move);
        ktDebugLog("legitmove:True");
        if (beforeResult) return;
    }
}

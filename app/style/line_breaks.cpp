/*
 * Wraps UTF-8 text by estimated widths, without measuring a font. The text is first cut into
 * unbreakable pieces, each with its width and whether blanks stood before it, and the pieces are
 * then packed greedily into lines. Evening out reruns that packing at ever narrower widths.
 * Nothing is kept between calls.
 */
#include "app/style/line_breaks.hpp"

#include "platform/core/characters.hpp"

namespace varnel::app::style {
namespace {

constexpr float kNarrow = 0.52f;

bool inRange(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

// Wide but absent from breaksAround, so a run of Hangul stays in one piece until a blank.
bool isHangul(char32_t c) {
    return inRange(c, 0x1100, 0x115F) || inRange(c, 0x3130, 0x318F) || inRange(c, 0xAC00, 0xD7A3);
}

// Han, kana and the full-width forms: a line may break between any two of them.
bool breaksAround(char32_t c) {
    return inRange(c, 0x2E80, 0x303E) || inRange(c, 0x3041, 0x30FF) || inRange(c, 0x3190, 0x33FF) ||
           inRange(c, 0x3400, 0x4DBF) || inRange(c, 0x4E00, 0x9FFF) || inRange(c, 0xF900, 0xFAFF) ||
           inRange(c, 0xFE30, 0xFE4F) || inRange(c, 0xFF00, 0xFF60) || inRange(c, 0xFFE0, 0xFFE6) ||
           inRange(c, 0x20000, 0x3FFFD);
}

// Punctuation a line never starts with, and the one it never ends with.
bool closes(char32_t c) {
    return std::u32string_view(
               U"\u3001\u3002\uFF0C\uFF0E\uFF1A\uFF1B\uFF01\uFF1F\uFF09\u300D"
               U"\u300F\u3011\u3009\u300B\u30FC\u30FB\u3041\u3043\u3045\u3047"
               U"\u3049\u3063\u3083\u3085\u3087\u30A1\u30A3\u30A5\u30A7\u30A9"
               U"\u30C3\u30E3\u30E5\u30E7.,:;!?)")
               .find(c) != std::u32string_view::npos;
}
bool opens(char32_t c) {
    return std::u32string_view(U"\u300C\u300E\uFF08\u3010\u3008\u300A(").find(c) !=
           std::u32string_view::npos;
}

// A piece of the text no line breaks inside, and whether a blank stood before it.
struct Piece {
    std::string text;
    float width = 0.0f;
    bool afterBlank = false;
};

std::vector<Piece> piecesOf(std::string_view text) {
    std::vector<Piece> pieces;
    bool blank = false;
    bool previousAround = false, previousOpens = false;  // of the last character
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = platform::prefixOfCharacters(text.substr(at), 1);
        const std::string_view character = text.substr(at, length);
        std::size_t next = at;
        const char32_t c = platform::nextCodePoint(text, next);
        at += length;
        // Only the plain space is dropped here; a tab or newline stays in the piece as a narrow
        // character.
        if (c == U' ') {
            blank = true;
            continue;
        }
        const bool around = breaksAround(c);
        const bool breaks = (previousAround || around) && !closes(c) && !previousOpens;
        // A blank starts a new piece even where punctuation forbids a break, so "a )" can be
        // split. The empty test keeps back() valid below.
        if (pieces.empty() || blank || breaks) pieces.push_back({std::string(), 0.0f, blank});
        pieces.back().text += character;
        pieces.back().width += around || isHangul(c) ? 1.0f : kNarrow;
        blank = false;
        previousAround = around;
        previousOpens = opens(c);
    }
    return pieces;
}

}  // namespace

std::vector<std::string> breakLines(std::string_view text, float widthEms) {
    std::vector<std::string> lines;
    std::string line;
    float lineWidth = 0.0f;
    for (const Piece& piece : piecesOf(text)) {
        // Blanks at the start of a line vanish, and several in a row count as one.
        const float gap = piece.afterBlank && !line.empty() ? kNarrow : 0.0f;
        // "ab cd" needs 1.04 + 0.52 + 1.04 = 2.60 ems, so at 2.5 it becomes two lines. An empty
        // line takes its piece whatever the width, so no empty line is stored.
        if (!line.empty() && lineWidth + gap + piece.width > widthEms) {
            lines.push_back(std::move(line));
            line.clear();
            lineWidth = 0.0f;
        } else if (gap > 0.0f) {
            line += ' ';
            lineWidth += gap;
        }
        line += piece.text;
        lineWidth += piece.width;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

// At 4.5 ems "aa bb cc dd" first gives "aa bb cc" and "dd"; by 4.1 it is "aa bb" and "cc dd",
// which stays until 2.5 would need four lines. Empty or one-line results skip the loop.
std::vector<std::string> breakLinesEvenly(std::string_view text, float widthEms) {
    std::vector<std::string> best = breakLines(text, widthEms);
    // The narrowest width that still needs no more lines, to a tenth of an em.
    for (float width = widthEms - 0.1f; best.size() > 1 && width > 0.0f; width -= 0.1f) {
        auto lines = breakLines(text, width);
        if (lines.size() > best.size()) break;
        best = std::move(lines);
    }
    return best;
}

}  // namespace varnel::app::style

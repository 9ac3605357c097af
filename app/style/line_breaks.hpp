// Lines of a text that fit a width, for the texts the interface lays out line by line itself
// (the consent dialog, the privacy policy), so that a long paragraph in any language keeps its
// size and reads as one paragraph rather than shrinking or running into the next.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varnel::app::style {

// `text` broken into lines of at most `widthEms` ems of its type size. A character is taken as
// 1 em when East Asian wide (Han, kana, Hangul, full-width forms) and as 0.52 em otherwise,
// which holds for the interface's fonts with room to spare. Lines break at blanks (the blank
// goes) and between two Han or kana characters, never before closing punctuation or after
// opening punctuation; a word longer than a line stands on a line of its own.
std::vector<std::string> breakLines(std::string_view text, float widthEms);

// The same number of lines as breakLines gives, made as even as they can be: for a centred
// paragraph, whose last line would otherwise hold a word or two alone.
std::vector<std::string> breakLinesEvenly(std::string_view text, float widthEms);

}  // namespace varnel::app::style

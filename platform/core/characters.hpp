// Characters as a reader sees them: a letter with its marks, an emoji with its modifiers and
// the emoji joined to it, a flag, a Hangul syllable from its jamo, and a lam with the alef it
// joins into one letter. Text cut or counted by these never splits what is drawn as one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Byte length of the first `limit` characters of the UTF-8 text `text` (all of it when it has
// no more). A malformed byte counts as a character of its own.
std::size_t prefixOfCharacters(std::string_view text, std::size_t limit);

// How many characters `text` holds.
std::size_t countCharacters(std::string_view text);

// The code point that starts at byte `at` of `text` (which must be inside it); `at` moves past
// it. A byte that does not start a complete, shortest UTF-8 sequence reads as U+FFFD alone.
char32_t nextCodePoint(std::string_view text, std::size_t& at);

// Appends the UTF-8 bytes of the code point `c` (a scalar value) to `out`.
void appendCodePoint(std::string& out, char32_t c);

}  // namespace platform

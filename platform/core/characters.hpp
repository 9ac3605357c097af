// Characters as a reader sees them: a letter with its marks, an emoji with its modifiers and
// the emoji joined to it, a flag, a Hangul syllable from its jamo, and a lam with the alef it
// joins into one letter. Text cut or counted by these never splits what is drawn as one.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// Byte length of the first `limit` characters of the UTF-8 text `text` (all of it when it has
// no more). A malformed byte counts as a character of its own.
std::size_t prefixOfCharacters(std::string_view text, std::size_t limit);

// How many characters `text` holds.
std::size_t countCharacters(std::string_view text);

}  // namespace platform

// UTF-8 and UTF-32 conversion for the text layer. Malformed bytes become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace platform::sdl {

// Decodes UTF-8; every malformed or truncated sequence becomes one U+FFFD.
std::u32string decodeUtf8(std::string_view text);

// Encodes code points as UTF-8; values that are not scalar values become U+FFFD.
std::string encodeUtf8(std::u32string_view text);

// Whether the first letter of `text` with a direction of its own reads right to left (Arabic,
// Hebrew and the like): the text then runs from the right, and its end is on the left.
bool startsRightToLeft(std::string_view text);

// Whether `c` is one of the invisible bidi controls (marks, embeddings, overrides, isolates).
bool isBidiControl(char32_t c);

// Whether `c` is one of the characters that are never drawn themselves (joiners, controls of
// direction, variation selectors, tags): a font lacking them draws no box for them.
bool isDefaultIgnorable(char32_t c);

}  // namespace platform::sdl

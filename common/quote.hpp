// Quoting outside input (arguments, file contents, typed text) in messages and log lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varnel::common {

// `text` in double quotes, safe to print whatever it holds: control bytes, invalid UTF-8 and
// invisible formatting characters (a byte-order mark, direction overrides) are escaped as \n, \t,
// \0, \x1b or \u{feff}, quotes and backslashes as \" and \\; past the first 256 characters the
// rest is cut and the message says how many bytes went: "abc..." (1000 more bytes).
std::string quotedInput(std::string_view text);

// The number of bytes of the character `text` starts with: the length of its UTF-8 sequence,
// or 1 for a byte that does not start a valid one; 0 for an empty text.
std::size_t utf8CharacterLength(std::string_view text);

}  // namespace varnel::common

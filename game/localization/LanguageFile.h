// Reading a language file: one entry a line, the key and its value separated by "---".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace varnel::game {

// Why reading a language file ended before its last line.
enum class LanguageFileStop {
    None,         // every line was read
    NoSeparator,  // a line without "---" (an empty line too)
    RepeatedKey,  // a key that an earlier line already gave
};

// What a language file holds, as far as it could be read.
struct LanguageFile {
    std::unordered_map<std::string, std::string> entries;  // key to value, exactly as written
    LanguageFileStop stop = LanguageFileStop::None;        // why reading stopped early
    std::size_t stopLine = 0;                              // the 1-based line it stopped at
};

// Cuts `text` into lines at every line feed and at every carriage return (each one ends a line
// of its own, so "\r\n" leaves an empty line between them) and each line at "---": the first
// part is the key, the second the value, anything after a second "---" is dropped; nothing is
// trimmed. Reading stops at the first line without "---" or with a repeated key, keeping the
// entries before it. The empty line after a final line break ends the file quietly: it is not
// reported as a stop.
LanguageFile ParseLanguageFile(std::string_view text);

}  // namespace varnel::game

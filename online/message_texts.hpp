// Reading the texts that arrive in the game's messages from the other device: outside input,
// checked before anything is shown or applied.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varnel::online {

// The emoji number of a message "4": decimal digits with an optional leading '-' that fit in a
// signed 32-bit number; nothing otherwise. Whether it names a picture is the match's check.
std::optional<int> ParseEmojiNumber(std::string_view text);

// A received player name made safe to show: invalid UTF-8, control characters and the
// characters that change the text's direction (embeddings, overrides, isolates and marks) are
// left out.
std::string CleanName(std::string_view name);

}  // namespace varnel::online

/*
 * Cuts a text into key and value entries in one pass over its lines, and on the first faulty line
 * returns what it has gathered with the reason and line number.
 */
#include "game/localization/LanguageFile.h"

namespace varnel::game {

LanguageFile ParseLanguageFile(std::string_view text) {
    constexpr std::string_view kSeparator = "---";
    LanguageFile file;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find_first_of("\n\r", start);
        // On the last line end is npos; substr then clamps the count to what is left.
        const std::string_view line = text.substr(start, end - start);
        ++lineNumber;
        const bool last = end == std::string_view::npos;
        const std::size_t cut = line.find(kSeparator);
        if (cut == std::string_view::npos) {
            // After a final line break the empty remainder is the end of the file, not a fault.
            if (!(last && line.empty() && start > 0 && text[start - 1] == '\n')) {
                file.stop = LanguageFileStop::NoSeparator;
                file.stopLine = lineNumber;
            }
            return file;
        }
        const std::string_view rest = line.substr(cut + kSeparator.size());
        // With no second separator find gives npos and the whole rest is kept; "k---a---b" gives
        // "a".
        const std::string_view value = rest.substr(0, rest.find(kSeparator));
        // On a repeated key try_emplace leaves the earlier value in place.
        if (!file.entries.try_emplace(std::string(line.substr(0, cut)), value).second) {
            file.stop = LanguageFileStop::RepeatedKey;
            file.stopLine = lineNumber;
            return file;
        }
        if (last) return file;
        start = end + 1;
    }
}

}  // namespace varnel::game

// Reads arbitrary bytes as a language file. Whatever it keeps must be what the file says: no
// key or value holds a line break or the separator, a file read to its end kept one entry per
// line, and writing the entries back out as a file reads back to the same table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/localization/LanguageFile.h"

namespace {

bool holdsLineBreakOrSeparator(std::string_view text) {
    return text.find_first_of("\n\r") != std::string_view::npos ||
           text.find("---") != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using varnel::game::LanguageFileStop;
    using varnel::game::ParseLanguageFile;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto file = ParseLanguageFile(text);

    std::string rebuilt;
    for (const auto& [key, value] : file.entries) {
        // The reader cuts at the first "---", so a key never ends in '-' and the rebuilt line
        // is cut at the same place.
        if (holdsLineBreakOrSeparator(key) || holdsLineBreakOrSeparator(value) ||
            key.ends_with('-'))
            __builtin_trap();
        rebuilt += key + "---" + value + "\n";
    }
    if (file.stop == LanguageFileStop::None) {
        if (file.stopLine != 0) __builtin_trap();
    } else if (file.stopLine != file.entries.size() + 1) {
        __builtin_trap();  // it stops at the first line it does not keep
    }

    const auto again = ParseLanguageFile(rebuilt);
    if (again.entries != file.entries || (again.stop != LanguageFileStop::None && !rebuilt.empty()))
        __builtin_trap();
    return 0;
}

#include "server/core/built_in_adverts.hpp"

#include <utility>

// Each file of the set: a symbol name and the file's name in VARNEL_ADVERT_FOLDER (the build
// makes this object depend on each of them).
#define VARNEL_ADVERT_FILES(X)              \
    X(texts, "texts.json")                  \
    X(table, "table.png")                   \
    X(table_portrait, "table-portrait.png") \
    X(arms, "arms.png")                     \
    X(arms_portrait, "arms-portrait.png")   \
    X(board, "board.png")                   \
    X(board_portrait, "board-portrait.png") \
    X(online, "online.png")                 \
    X(online_portrait, "online-portrait.png")

// Puts the file into the program's read-only data between two symbols.
#define VARNEL_EMBED(symbol, file)                                                   \
    __asm__(".pushsection .rodata\n.balign 16\n.global varnel_advert_" #symbol       \
            "\nvarnel_advert_" #symbol ":\n.incbin \"" VARNEL_ADVERT_FOLDER "/" file \
            "\"\n.global varnel_advert_" #symbol "_end\nvarnel_advert_" #symbol      \
            "_end:\n.popsection\n");                                                 \
    extern "C" const char varnel_advert_##symbol[], varnel_advert_##symbol##_end[];

#define VARNEL_ENTRY(symbol, file) {file, {varnel_advert_##symbol, varnel_advert_##symbol##_end}},

VARNEL_ADVERT_FILES(VARNEL_EMBED)

namespace services {

std::string_view builtInAdvertFile(std::string_view name) {
    static const std::pair<std::string_view, std::string_view> files[] = {
        VARNEL_ADVERT_FILES(VARNEL_ENTRY)};
    for (const auto& [file, bytes] : files)
        if (file == name) return bytes;
    return {};
}

}  // namespace services

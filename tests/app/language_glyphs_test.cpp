// Every shipped interface text can be drawn: each of its characters, as the screen gets it, has
// a glyph in one of the faces chosen for the interface's scripts (no empty boxes in any language,
// and no fallback search among the other fonts for the interface's own texts).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/localization/LanguageFile.h"
#include "platform/core/arabic_text.hpp"
#include "platform/core/data_files.hpp"
#include "platform/sdl/text/font_set.hpp"
#include "platform/sdl/text/unicode.hpp"

namespace varnel::game {
namespace {

using platform::sdl::FontFace;

TEST(ShippedLanguages, EveryCharacterHasAGlyph) {
    const platform::DataFiles files(VARNEL_TEST_ASSETS);
    for (const auto& entry : std::filesystem::directory_iterator(files.folder() / "languages")) {
        const std::string code = entry.path().filename().string();
        platform::sdl::FontSet fonts(platform::sdl::FontSet::defaultFolders(),
                                     platform::sdl::cjkFaceIndexFor(code));
        const LanguageFile file = ParseLanguageFile(*files.readText("languages/" + code));
        for (const auto& [key, value] : file.entries) {
            const bool arabic = code == "ar" || code == "fa";
            const std::string shown = arabic ? platform::prepareArabicText(value) : value;
            for (char32_t c : platform::sdl::decodeUtf8(shown)) {
                if (c == U' ' || c == 0x200C) continue;  // blanks and the Persian non-joiner
                bool drawn = false;
                for (int f = 0; f < static_cast<int>(FontFace::FirstFound) && !drawn; ++f)
                    drawn = fonts.covers(static_cast<FontFace>(f), c);
                EXPECT_TRUE(drawn) << code << " \"" << key << "\": U+" << std::hex << +c;
            }
        }
    }
}

}  // namespace
}  // namespace varnel::game

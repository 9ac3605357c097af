/*
 * Turns a face and a pixel size into an open SDL_ttf font, and a character into a face that can
 * draw it. The chosen faces are found by file name; numbers from FirstFound up are positions in
 * the catalogue, which is built when no chosen face has a character or a colour face is wanted.
 * Opened fonts and fallback answers are cached, failures included, so a missing file or an
 * uncovered character is searched for once. A number from FirstFound up has a meaning only after
 * fallback() or colourFallback() has returned it.
 */
#include "platform/sdl/text/font_set.hpp"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace platform::sdl {
namespace {

// One file per chosen face; each may name alternatives in case the first is absent.
const std::vector<const char*>& fileNames(FontFace face) {
    static const std::vector<const char*> latin{"NotoSans-Regular.ttf", "DejaVuSans.ttf"};
    static const std::vector<const char*> arabic{"NotoSansArabic-Regular.ttf", "DejaVuSans.ttf"};
    static const std::vector<const char*> devanagari{"NotoSansDevanagari-Regular.ttf"};
    static const std::vector<const char*> thai{"NotoSansThai-Regular.ttf"};
    static const std::vector<const char*> cjk{"NotoSansCJK-Regular.ttc"};
    switch (face) {
        case FontFace::Latin:
            return latin;
        case FontFace::Arabic:
            return arabic;
        case FontFace::Devanagari:
            return devanagari;
        case FontFace::Thai:
            return thai;
        case FontFace::Cjk:
            return cjk;
        case FontFace::FirstFound:
            break;
    }
    // Catalogue faces are known by their path, so there is no name for chosenFile() to try.
    static const std::vector<const char*> none;
    return none;
}

std::optional<FontFace> foundFace(std::optional<int> catalogIndex) {
    if (!catalogIndex) return std::nullopt;
    // With FirstFound at 5, catalogue index 2 becomes face 7; found() subtracts the same 5 again.
    return static_cast<FontFace>(static_cast<int>(FontFace::FirstFound) + *catalogIndex);
}

void ensureTtf() {
    // SDL_ttf counts its start-ups; asking first keeps a second font set from adding another.
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        throw std::runtime_error(std::string("font library start-up failed: ") + TTF_GetError());
    }
}

}  // namespace

FontSet::FontSet(std::vector<std::filesystem::path> folders, int cjkFaceIndex)
    : folders_(std::move(folders)), cjkFaceIndex_(cjkFaceIndex) {
    ensureTtf();
}

FontSet::~FontSet() {
    for (auto& entry : open_) {
        // A null entry records a font that did not open.
        if (entry.second != nullptr) TTF_CloseFont(entry.second);
    }
}

std::vector<std::filesystem::path> FontSet::defaultFolders() {
    std::vector<std::filesystem::path> folders;
    // A variable that is set but empty counts as unset.
    if (const char* custom = std::getenv("VARNEL_FONT_DIR"); custom != nullptr && *custom != 0) {
        folders.emplace_back(custom);
    }
    for (const char* folder : {"/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/noto",
                               "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/noto",
                               "/usr/share/fonts/google-noto", "/usr/share/fonts/TTF"}) {
        folders.emplace_back(folder);
    }
    return folders;
}

std::filesystem::path FontSet::chosenFile(FontFace face) const {
    std::error_code error;
    // Names are the outer loop, so the preferred file in the last folder still wins over an
    // alternative in the first.
    for (const char* name : fileNames(face)) {
        for (const auto& folder : folders_) {
            const auto candidate = folder / name;
            if (std::filesystem::is_regular_file(candidate, error)) return candidate;
        }
    }
    return {};
}

const FontCatalog::Face* FontSet::found(FontFace face) {
    // Null means a chosen face, or that no catalogue exists yet. The index is not range-checked,
    // so pass only numbers the fallback methods returned.
    if (face < FontFace::FirstFound || !catalog_) return nullptr;
    return &catalog_->face(static_cast<int>(face) - static_cast<int>(FontFace::FirstFound));
}

std::filesystem::path FontSet::file(FontFace face) {
    if (const auto* f = found(face)) return f->file;
    return face < FontFace::FirstFound ? chosenFile(face) : std::filesystem::path();
}

TTF_Font* FontSet::font(FontFace face, int pixelSize) {
    const FontCatalog::Face* foundFace = found(face);
    // A font of fixed-size pictures has one size, its first (SDL_ttf takes the size as its index).
    if (foundFace != nullptr && foundFace->strikePixels > 0) pixelSize = 0;
    // For a picture font the size is 0 by now, so all requested sizes share one cached font, and
    // pictureScale() tells the caller how far to resize its output.
    const auto key = std::make_pair(face, pixelSize);
    if (auto open = open_.find(key); open != open_.end()) return open->second;
    TTF_Font* opened = nullptr;
    if (const auto path = file(face); !path.empty()) {
        // Other files open at their first face, which is also the one the catalogue reads its
        // coverage from.
        const long index = face == FontFace::Cjk ? cjkFaceIndex_ : 0;
        opened = TTF_OpenFontIndex(path.c_str(), pixelSize, index);
        if (opened != nullptr) TTF_SetFontHinting(opened, TTF_HINTING_LIGHT);
    }
    // A failed open is stored as null too, which spares later calls the search through the
    // folders.
    open_.emplace(key, opened);
    return opened;
}

bool FontSet::usable() {
    for (int f = 0; f < static_cast<int>(FontFace::FirstFound); ++f) {
        // Size 16 is also what covers() probes with, so a font opened here is reused there.
        if (font(static_cast<FontFace>(f), 16) != nullptr) return true;
    }
    return false;
}

bool FontSet::covers(FontFace face, char32_t c) {
    // A catalogue face answers from its ranges without opening an SDL_ttf font.
    if (const auto* f = found(face)) return f->has(c);
    // Coverage does not depend on the size, so one size serves every query.
    TTF_Font* probe = font(face, 16);
    return probe != nullptr && TTF_GlyphIsProvided32(probe, c) != 0;
}

FontCatalog& FontSet::catalog() {
    if (!catalog_) {
        std::vector<std::filesystem::path> chosen;
        for (int f = 0; f < static_cast<int>(FontFace::FirstFound); ++f) {
            // The chosen files go in as the skip list, or the catalogue would offer the same font
            // again under a second number.
            if (auto path = chosenFile(static_cast<FontFace>(f)); !path.empty())
                chosen.push_back(std::move(path));
        }
        catalog_.emplace(folders_, std::move(chosen));
    }
    return *catalog_;
}

std::optional<FontFace> FontSet::fallback(char32_t c) {
    if (auto known = fallbacks_.find(c); known != fallbacks_.end()) return known->second;
    std::optional<FontFace> face;
    // The enum's order is the priority: a character that both the Latin and the CJK font have goes
    // to Latin.
    for (int f = 0; f < static_cast<int>(FontFace::FirstFound) && !face; ++f) {
        if (covers(static_cast<FontFace>(f), c)) face = static_cast<FontFace>(f);
    }
    // Reached only when no chosen face has the character, since this search may read many font
    // files.
    if (!face) face = foundFace(catalog().find(c, false));
    fallbacks_.emplace(c, face);
    return face;
}

std::optional<FontFace> FontSet::colourFallback(char32_t c) {
    if (auto known = colourFallbacks_.find(c); known != colourFallbacks_.end())
        return known->second;
    // The chosen faces are treated as outline fonts, see isColour(), so only the catalogue is
    // asked.
    const std::optional<FontFace> face = foundFace(catalog().find(c, true));
    colourFallbacks_.emplace(c, face);
    return face;
}

bool FontSet::isColour(FontFace face) {
    const auto* f = found(face);
    return f != nullptr && f->colour;
}

double FontSet::pictureScale(FontFace face, int pixelSize) {
    const auto* f = found(face);
    // Pictures made at 100 pixels for text of 25 give 0.25.
    return f != nullptr && f->strikePixels > 0 ? static_cast<double>(pixelSize) / f->strikePixels
                                               : 1.0;
}

void FontSet::setCjkFaceIndex(int index) {
    // Setting the same index again keeps the open fonts. A real change closes the CJK fonts at
    // every size, so pointers to them obtained from font() earlier must not be used afterwards.
    if (index == cjkFaceIndex_) return;
    cjkFaceIndex_ = index;
    for (auto it = open_.begin(); it != open_.end();) {
        if (it->first.first == FontFace::Cjk) {
            if (it->second != nullptr) TTF_CloseFont(it->second);
            // erase() returns the next entry, so the iterator moves on without touching the
            // removed one.
            it = open_.erase(it);
        } else {
            ++it;
        }
    }
}

int cjkFaceIndexFor(const std::string& languageCode) {
    if (languageCode.rfind("ko", 0) == 0) return 1;
    // These must be tested before the general "zh" prefix, which would match them too: "zh-tw"
    // gives 3, while "zh-cn" falls through to 2.
    if (languageCode == "zh-tw" || languageCode == "zh-hk" || languageCode == "zh-hant") return 3;
    if (languageCode.rfind("zh", 0) == 0) return 2;
    return 0;
}

}  // namespace platform::sdl

// The fonts of the text layer: the Noto families for every script of the interface languages,
// found by file name in a list of font folders, then every other font of those folders as a
// fallback for the characters they lack (names in any script, emoji, symbols). Fonts open per
// pixel size on demand.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/sdl/text/font_catalog.hpp"

struct _TTF_Font;

namespace platform::sdl {

// The faces the text layer draws with: first the faces chosen for the interface's scripts, in
// fallback order; the faces found in the font folders follow, numbered from FirstFound.
enum class FontFace : int { Latin, Arabic, Devanagari, Thai, Cjk, FirstFound };

// What choosing a face for each character needs to know of the fonts.
class FaceCoverage {
  public:
    virtual ~FaceCoverage() = default;
    // Whether the face exists and has a glyph for `c`.
    virtual bool covers(FontFace face, char32_t c) = 0;
    // The first face in fallback order that has `c`; nothing when no font has it.
    virtual std::optional<FontFace> fallback(char32_t c) = 0;
    // The first colour face (emoji pictures) that has `c`.
    virtual std::optional<FontFace> colourFallback(char32_t c) = 0;
};

// Opens and caches fonts. Folders are searched in order for each face's file; the default
// folders are Debian's font locations, and the variable VARNEL_FONT_DIR puts a folder first.
// Owns every opened font (closed in the destructor); main thread only.
class FontSet : public FaceCoverage {
  public:
    // `cjkFaceIndex` picks the face of the CJK collection: 0 Japanese, 1 Korean, 2 Simplified
    // Chinese, 3 Traditional Chinese.
    explicit FontSet(std::vector<std::filesystem::path> folders = defaultFolders(),
                     int cjkFaceIndex = 0);
    ~FontSet() override;
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // VARNEL_FONT_DIR (when set), then the system's usual font folders.
    static std::vector<std::filesystem::path> defaultFolders();

    // The face's font at `pixelSize`, opened on first use; nullptr when its file is missing.
    _TTF_Font* font(FontFace face, int pixelSize);
    bool covers(FontFace face, char32_t c) override;
    std::optional<FontFace> fallback(char32_t c) override;
    std::optional<FontFace> colourFallback(char32_t c) override;
    // For a face of fixed-size pictures, the scale that brings them to `pixelSize`; 1 for
    // outline faces, which the font draws at any size itself.
    double pictureScale(FontFace face, int pixelSize);
    // Whether the face draws coloured pictures (emoji) rather than coverage to be inked.
    bool isColour(FontFace face);
    // The file of a face (empty when none was found).
    std::filesystem::path file(FontFace face);
    // Whether some face opens: without, no text can be drawn at all.
    bool usable();
    // Chooses the CJK collection's face (see the constructor); fonts open anew at next use.
    void setCjkFaceIndex(int index);

  private:
    std::filesystem::path chosenFile(FontFace face) const;
    const FontCatalog::Face* found(FontFace face);
    FontCatalog& catalog();

    std::vector<std::filesystem::path> folders_;
    int cjkFaceIndex_;
    std::map<std::pair<FontFace, int>, _TTF_Font*> open_;
    std::optional<FontCatalog> catalog_;  // made at the first character that needs a fallback
    std::unordered_map<char32_t, std::optional<FontFace>> fallbacks_, colourFallbacks_;
};

// The CJK face index suited to a language code ("ja", "ko", "zh"; others give Japanese).
int cjkFaceIndexFor(const std::string& languageCode);

}  // namespace platform::sdl

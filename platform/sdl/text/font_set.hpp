// The fonts of the text layer: the Noto families for every script of the interface languages,
// found by file name in a list of font folders, opened per pixel size on demand.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct _TTF_Font;

namespace platform::sdl {

// The faces the text layer can fall back between, in fallback order.
enum class FontFace { Latin, Arabic, Devanagari, Thai, Cjk, Last = Cjk };

// Opens and caches fonts. Folders are searched in order for each face's file; the default
// folders are Debian's font locations, and the variable VARNEL_FONT_DIR puts a folder first.
// Owns every opened font (closed in the destructor); main thread only.
class FontSet {
  public:
    // `cjkFaceIndex` picks the face of the CJK collection: 0 Japanese, 1 Korean, 2 Simplified
    // Chinese, 3 Traditional Chinese.
    explicit FontSet(std::vector<std::filesystem::path> folders = defaultFolders(),
                     int cjkFaceIndex = 0);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // VARNEL_FONT_DIR (when set), then the system's usual font folders.
    static std::vector<std::filesystem::path> defaultFolders();

    // The face's font at `pixelSize`, opened on first use; nullptr when its file is missing.
    _TTF_Font* font(FontFace face, int pixelSize);
    // Whether the face exists and has a glyph for `c`.
    bool covers(FontFace face, char32_t c);
    // The file found for a face (empty when none).
    std::filesystem::path file(FontFace face) const;
    // Whether some face opens: without, no text can be drawn at all.
    bool usable();
    // Chooses the CJK collection's face (see the constructor); fonts open anew at next use.
    void setCjkFaceIndex(int index);

  private:
    std::vector<std::filesystem::path> folders_;
    int cjkFaceIndex_;
    std::map<std::pair<FontFace, int>, _TTF_Font*> open_;
};

// The CJK face index suited to a language code ("ja", "ko", "zh"; others give Japanese).
int cjkFaceIndexFor(const std::string& languageCode);

}  // namespace platform::sdl

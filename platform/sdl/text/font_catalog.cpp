/*
 * Finds a font for a character among the files of some folders. The first search lists and sorts
 * the files by name alone; every search then walks that order and reads a file's character map the
 * first time it gets that far, keeping the result. The position in the sorted list is the number
 * callers hold on to, so the order must not change once a search has answered.
 */
#include "platform/sdl/text/font_catalog.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <set>
#include <string>
#include <system_error>

namespace platform::sdl {
namespace {

// Only the upright regular style of each family takes part: "NotoSansHebrew-Regular.ttf" or
// "DejaVuSans.ttf", not "NotoSansHebrew-Bold.ttf".
bool isRegularFontFile(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    if (extension != ".ttf" && extension != ".otf" && extension != ".ttc") return false;
    const std::string stem = file.stem().string();
    // The part after the last dash is the style. A name without a dash, such as "DejaVuSans",
    // counts as regular.
    const auto dash = stem.rfind('-');
    return dash == std::string::npos || stem.substr(dash + 1) == "Regular";
}

// The sans-serif Noto families first (they match the interface's face), then the other Noto
// families, then any other font; by name within each.
int familyRank(const std::string& name) {
    if (name.rfind("NotoSans", 0) == 0) return 0;
    if (name.rfind("Noto", 0) == 0) return 1;
    return 2;
}

}  // namespace

FontCatalog::FontCatalog(std::vector<std::filesystem::path> folders,
                         std::vector<std::filesystem::path> skip)
    : folders_(std::move(folders)), skip_(std::move(skip)) {}

FontCatalog::~FontCatalog() {
    if (freetype_ != nullptr) FT_Done_FreeType(freetype_);
}

bool FontCatalog::Face::has(char32_t c) const {
    // This finds the first range that does not end before c, the only one that can hold it. With
    // ranges 65-90 and 97-122, 95 lands on the second, whose start is above it, so the answer is
    // false.
    const auto range = std::lower_bound(
        ranges.begin(), ranges.end(), c,
        [](const std::pair<char32_t, char32_t>& r, char32_t value) { return r.second < value; });
    return range != ranges.end() && range->first <= c;
}

void FontCatalog::list() {
    listed_ = true;
    std::set<std::string> seen;
    // Names entered here look like files already found, so the loop passes them over in whichever
    // folder they lie.
    for (const auto& file : skip_) seen.insert(file.filename().string());
    for (const auto& folder : folders_) {
        // With the error code, a folder that does not exist gives an empty listing instead of an
        // exception.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const auto& file = entry.path();
            if (!isRegularFontFile(file) || !entry.is_regular_file(error)) continue;
            if (!seen.insert(file.filename().string()).second) continue;
            Face face;
            face.file = file;
            faces_.push_back(std::move(face));
        }
    }
    std::sort(faces_.begin(), faces_.end(), [](const Face& a, const Face& b) {
        const std::string an = a.file.filename().string(), bn = b.file.filename().string();
        return std::make_pair(familyRank(an), an) < std::make_pair(familyRank(bn), bn);
    });
    // Without FreeType the faces stay listed but read() gives them no ranges, so find() returns
    // nothing.
    if (FT_Init_FreeType(&freetype_) != 0) freetype_ = nullptr;
}

void FontCatalog::read(Face& face) {
    // Set before the file is opened, so one that fails is not tried again and simply covers
    // nothing.
    face.read = true;
    FT_Face opened = nullptr;
    if (freetype_ == nullptr || FT_New_Face(freetype_, face.file.c_str(), 0, &opened) != 0) return;
    face.colour = FT_HAS_COLOR(opened);
    if (!FT_IS_SCALABLE(opened) && opened->num_fixed_sizes > 0) {
        // The text layer opens such a font at its first size (y_ppem is in 1/64 pixel).
        face.strikePixels = static_cast<int>(opened->available_sizes[0].y_ppem >> 6);
    }
    std::vector<char32_t> codes;
    FT_UInt glyph = 0;
    // FreeType marks the end of the map with glyph 0, so the glyph is tested and not the character
    // code.
    for (FT_ULong c = FT_Get_First_Char(opened, &glyph); glyph != 0;
         c = FT_Get_Next_Char(opened, c, &glyph)) {
        codes.push_back(static_cast<char32_t>(c));
    }
    FT_Done_Face(opened);
    std::sort(codes.begin(), codes.end());
    for (const char32_t code : codes) {
        // A code that follows directly on the last range extends it: 65, 66, 67, 97 become 65-67
        // and 97-97.
        if (!face.ranges.empty() && face.ranges.back().second + 1 >= code) {
            face.ranges.back().second = code;
        } else {
            face.ranges.emplace_back(code, code);
        }
    }
}

std::optional<int> FontCatalog::find(char32_t c, bool colourOnly) {
    if (!listed_) list();
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        Face& face = faces_[i];
        if (!face.read) read(face);
        // Whether a face is coloured is known only after read(), so a colour search also reads the
        // outline fonts ahead of the match.
        if ((face.colour || !colourOnly) && face.has(c)) return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace platform::sdl

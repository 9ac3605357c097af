#include "platform/sdl/text/font_set.hpp"

#include <SDL2/SDL_ttf.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace platform::sdl {
namespace {

// One file per face; each face may name alternatives in case the first is absent.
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
    }
    return latin;
}

void ensureTtf() {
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
        if (entry.second != nullptr) TTF_CloseFont(entry.second);
    }
}

std::vector<std::filesystem::path> FontSet::defaultFolders() {
    std::vector<std::filesystem::path> folders;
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

std::filesystem::path FontSet::file(FontFace face) const {
    std::error_code error;
    for (const char* name : fileNames(face)) {
        for (const auto& folder : folders_) {
            const auto candidate = folder / name;
            if (std::filesystem::is_regular_file(candidate, error)) return candidate;
        }
    }
    return {};
}

TTF_Font* FontSet::font(FontFace face, int pixelSize) {
    const auto key = std::make_pair(face, pixelSize);
    if (auto found = open_.find(key); found != open_.end()) return found->second;
    TTF_Font* opened = nullptr;
    if (const auto path = file(face); !path.empty()) {
        const long index = face == FontFace::Cjk ? cjkFaceIndex_ : 0;
        opened = TTF_OpenFontIndex(path.c_str(), pixelSize, index);
        if (opened != nullptr) TTF_SetFontHinting(opened, TTF_HINTING_LIGHT);
    }
    open_.emplace(key, opened);
    return opened;
}

bool FontSet::usable() {
    for (FontFace face :
         {FontFace::Latin, FontFace::Arabic, FontFace::Devanagari, FontFace::Thai, FontFace::Cjk}) {
        if (font(face, 16) != nullptr) return true;
    }
    return false;
}

bool FontSet::covers(FontFace face, char32_t c) {
    // Coverage does not depend on the size, so one size serves every query.
    TTF_Font* probe = font(face, 16);
    return probe != nullptr && TTF_GlyphIsProvided32(probe, c) != 0;
}

void FontSet::setCjkFaceIndex(int index) {
    if (index == cjkFaceIndex_) return;
    cjkFaceIndex_ = index;
    for (auto it = open_.begin(); it != open_.end();) {
        if (it->first.first == FontFace::Cjk) {
            if (it->second != nullptr) TTF_CloseFont(it->second);
            it = open_.erase(it);
        } else {
            ++it;
        }
    }
}

int cjkFaceIndexFor(const std::string& languageCode) {
    if (languageCode.rfind("ko", 0) == 0) return 1;
    if (languageCode == "zh-tw" || languageCode == "zh-hk" || languageCode == "zh-hant") return 3;
    if (languageCode.rfind("zh", 0) == 0) return 2;
    return 0;
}

}  // namespace platform::sdl

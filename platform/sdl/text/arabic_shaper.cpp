#include "platform/sdl/text/arabic_shaper.hpp"

#include <fribidi.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/sdl/text/unicode.hpp"

namespace platform::sdl {
namespace {

// Harakat, Quranic annotation signs and the superscript alef: the marks the shaper drops.
bool isArabicMark(char32_t c) {
    return (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
           (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 ||
           c == 0x06E8 || (c >= 0x06EA && c <= 0x06ED);
}

constexpr char32_t kLeftToRightOverride = 0x202D;
constexpr char32_t kPopDirectionalFormatting = 0x202C;

}  // namespace

std::string shapeArabicForDisplay(std::string_view text) {
    std::u32string logical;
    for (char32_t c : decodeUtf8(text)) {
        if (isArabicMark(c)) continue;
        logical.push_back(c >= U'0' && c <= U'9' ? 0x0660 + (c - U'0') : c);
    }
    if (logical.empty()) return std::string();

    const auto length = static_cast<FriBidiStrIndex>(logical.size());
    std::vector<FriBidiChar> visual(logical.size() + 1);
    FriBidiParType direction = FRIBIDI_PAR_ON;  // from the first strong letter
    // fribidi_log2vis joins the letters (presentation forms) and reorders in one pass.
    if (fribidi_log2vis(reinterpret_cast<const FriBidiChar*>(logical.data()), length, &direction,
                        visual.data(), nullptr, nullptr, nullptr) == 0) {
        return std::string(text);
    }
    std::u32string shaped;
    shaped.reserve(logical.size() + 2);
    shaped.push_back(kLeftToRightOverride);
    // Ligatures leave a zero-width filler where the absorbed letter was; it is not shown.
    std::copy_if(visual.begin(), visual.begin() + length, std::back_inserter(shaped),
                 [](FriBidiChar c) { return c != 0xFEFF; });
    shaped.push_back(kPopDirectionalFormatting);
    return encodeUtf8(shaped);
}

}  // namespace platform::sdl

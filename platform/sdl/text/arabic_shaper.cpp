#include "platform/sdl/text/arabic_shaper.hpp"

#include <fribidi.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/core/arabic_text.hpp"
#include "platform/sdl/text/unicode.hpp"

namespace platform::sdl {
namespace {

constexpr char32_t kLeftToRightOverride = 0x202D;
constexpr char32_t kPopDirectionalFormatting = 0x202C;

}  // namespace

std::string shapeArabicForDisplay(std::string_view text) {
    const std::u32string logical = decodeUtf8(prepareArabicText(text));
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

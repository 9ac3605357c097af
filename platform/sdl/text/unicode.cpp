/*
 * Converts text between UTF-8 and UTF-32 and sorts single code points into classes that the run
 * splitter asks about. Decoding and encoding share one scalar-value test and one replacement
 * character, so neither lets a surrogate or a value above 0x10FFFF through. The direction test
 * decodes its text first and then asks FriBidi about one character at a time. No state is kept
 * between calls, so they may come in any order.
 */
#include "platform/sdl/text/unicode.hpp"

#include <fribidi.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace platform::sdl {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isScalar(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = lead < 0x80           ? 0
                    : (lead >> 5) == 0x6  ? 1
                    : (lead >> 4) == 0xE  ? 2
                    : (lead >> 3) == 0x1E ? 3
                                          : -1;
        // A stray continuation byte, or a lead byte of 0xF8 and above, costs one byte and one
        // replacement.
        if (extra < 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three extra
        // bytes. E2 82 AC starts as 2, grows to 0x82 and ends as 0x20AC.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        std::size_t j = 1;
        for (; j <= static_cast<std::size_t>(extra); ++j) {
            if (i + j >= text.size()) break;
            const auto next = static_cast<unsigned char>(text[i + j]);
            if ((next & 0xC0) != 0x80) break;
            c = (c << 6) | (next & 0x3F);
        }
        // Skips only the bytes that fitted, so the one that broke the sequence is read again as a
        // lead: E2 82 41 gives U+FFFD and then 'A'.
        if (j <= static_cast<std::size_t>(extra)) {
            out.push_back(kReplacement);
            i += j;
            continue;
        }
        // Overlong forms and surrogates are malformed too.
        static constexpr char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        out.push_back(c < kMinimum[extra] || !isScalar(c) ? kReplacement : c);
        i += j;
    }
    return out;
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        // Replacing first keeps the last branch below within four bytes.
        if (!isScalar(c)) c = kReplacement;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

bool startsRightToLeft(std::string_view text) {
    for (const char32_t c : decodeUtf8(text)) {
        const FriBidiCharType type = fribidi_get_bidi_type(c);
        // Digits, blanks and punctuation are not letters to FriBidi, so "12" before a Hebrew word
        // does not decide the direction.
        if (FRIBIDI_IS_LETTER(type)) return FRIBIDI_IS_RTL(type);
    }
    return false;
}

// splitRuns leaves these characters out of the run text, but only after the levels were computed
// with them.
bool isBidiControl(char32_t c) {
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool isDefaultIgnorable(char32_t c) {
    // Both ends of a range are included. The bidi controls above all fall inside these ranges too.
    static constexpr std::pair<char32_t, char32_t> kRanges[] = {
        {0x00AD, 0x00AD},   {0x034F, 0x034F}, {0x061C, 0x061C},   {0x115F, 0x1160},
        {0x17B4, 0x17B5},   {0x180B, 0x180F}, {0x200B, 0x200F},   {0x202A, 0x202E},
        {0x2060, 0x206F},   {0x3164, 0x3164}, {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
        {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
        {0xE0000, 0xE0FFF},
    };
    return std::any_of(std::begin(kRanges), std::end(kRanges),
                       [c](const auto& range) { return c >= range.first && c <= range.second; });
}

}  // namespace platform::sdl

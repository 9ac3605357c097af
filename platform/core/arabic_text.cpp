/*
 * Rewrites UTF-8 text in one pass over its bytes, replacing ASCII digits, dropping two-byte Arabic
 * marks and copying the rest.
 */
#include "platform/core/arabic_text.hpp"

namespace platform {
namespace {

bool isArabicMark(char32_t c) {
    return (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
           (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 ||
           c == 0x06E8 || (c >= 0x06EA && c <= 0x06ED);
}

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string prepareArabicText(std::string_view text) {
    std::string out;
    // Text made only of digits doubles in size, which is the largest growth possible.
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= '0' && byte <= '9') {
            out += "\xD9";  // U+0660 + digit, two bytes in UTF-8
            // '3' becomes D9 A3, which is U+0663.
            out += static_cast<char>(0xA0 + (byte - '0'));
            continue;
        }
        // Every mark is a two-byte sequence led by 0xD8 to 0xDB; anything else is copied.
        if (byte >= 0xD8 && byte <= 0xDB && i + 1 < text.size() && isContinuation(text[i + 1])) {
            // D9 8E gives 0x19 << 6 | 0x0E = U+064E, a mark, so both bytes are dropped.
            const char32_t c =
                ((byte & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            if (!isArabicMark(c)) out.append(text.substr(i, 2));
            // Steps over the continuation byte, whether the pair was kept or dropped.
            ++i;
            continue;
        }
        out.push_back(static_cast<char>(byte));
    }
    return out;
}

}  // namespace platform

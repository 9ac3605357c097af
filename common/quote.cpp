/*
 * Renders arbitrary bytes as one quoted piece of text. quotedInput walks the input character by
 * character: utf8CharacterLength decides how many bytes belong together, and appendEscaped copies
 * or escapes that slice. A byte that starts no valid sequence comes back with length 1, and
 * appendEscaped relies on this: a one-byte slice is ASCII or a stray byte, while a longer one is
 * already validated and can be decoded without checks.
 */
#include "common/quote.hpp"

#include <cstdint>
#include <cstdio>

namespace varnel::common {
namespace {

constexpr std::size_t kShownCharacters = 256;

// The code point of the UTF-8 sequence of `length` bytes at the start of `text`.
char32_t decode(std::string_view text, std::size_t length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (length == 1) return byte(0);
    // The shifted mask keeps the payload bits of the lead byte: for length 3 it is 0x0F, so E2 82
    // AC gives 2, then 0x82, then 0x20AC.
    char32_t c = byte(0) & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (byte(i) & 0x3F);
    return c;
}

// Characters a terminal shows as nothing, or that reorder or hide what follows.
bool invisible(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF;
}

void appendEscaped(std::string& out, std::string_view character) {
    char buffer[16];
    if (character.size() == 1) {
        const auto b = static_cast<unsigned char>(character[0]);
        switch (b) {
            case '\n':
                out += "\\n";
                return;
            case '\r':
                out += "\\r";
                return;
            case '\t':
                out += "\\t";
                return;
            case '\0':
                out += "\\0";
                return;
            case '"':
                out += "\\\"";
                return;
            case '\\':
                out += "\\\\";
                return;
            default:
                break;
        }
        if (b < 0x20 || b >= 0x7F) {
            std::snprintf(buffer, sizeof buffer, "\\x%02x", b);  // a control or a stray byte
            out += buffer;
        } else {
            out += character;
        }
        return;
    }
    const char32_t c = decode(character, character.size());
    if (invisible(c)) {
        std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(c));
        out += buffer;
    } else {
        out += character;
    }
}

}  // namespace

std::size_t utf8CharacterLength(std::string_view text) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    // C0 and C1 could only begin overlong forms, and F5 upward would exceed U+10FFFF, so they get
    // 0 just as continuation bytes do.
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    // This also catches a sequence cut off by the end of the text, so the loop below stays inside
    // it.
    if (length <= 1 || text.size() < length) return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
    }
    // Overlong forms, surrogates and code points beyond U+10FFFF are not characters.
    const char32_t c = decode(text, length);
    if ((length == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
        (length == 4 && (c < 0x10000 || c > 0x10FFFF))) {
        return 1;
    }
    return length;
}

std::string quotedInput(std::string_view text) {
    std::string out = "\"";
    std::size_t shown = 0;
    std::size_t i = 0;
    // The limit counts input characters, not bytes or escaped output. Non-empty text yields a
    // length of at least 1, so i advances on each pass.
    for (; i < text.size() && shown < kShownCharacters; ++shown) {
        const std::size_t length = utf8CharacterLength(text.substr(i));
        appendEscaped(out, text.substr(i, length));
        i += length;
    }
    out += '"';
    if (i < text.size()) out += "... (" + std::to_string(text.size() - i) + " more bytes)";
    return out;
}

}  // namespace varnel::common

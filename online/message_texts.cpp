#include "online/message_texts.hpp"

#include <charconv>
#include <cstdint>

namespace varnel::online {

std::optional<int> ParseEmojiNumber(std::string_view text) {
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

namespace {

// The code point of the UTF-8 sequence at `text[i]` and its length, or length 0 when invalid.
std::pair<char32_t, std::size_t> DecodeOne(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return {lead, 1};
    // Lead byte pattern: sequence length, the lead's payload bits, the least value it may carry.
    struct Form {
        unsigned char mask, pattern;
        std::size_t length;
        char32_t least;
    };
    constexpr Form kForms[] = {
        {0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
    const Form* form = nullptr;
    for (const Form& f : kForms)
        if ((lead & f.mask) == f.pattern) form = &f;
    if (form == nullptr) return {0, 0};
    const std::size_t length = form->length;
    const char32_t least = form->least;
    char32_t cp = lead & static_cast<unsigned char>(~form->mask);
    if (i + length > text.size()) return {0, 0};
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return {0, 0};
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not characters.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
    return {cp, length};
}

bool Unshowable(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) ||       // control characters
           cp == 0x061C || cp == 0x200E || cp == 0x200F ||  // direction marks
           (cp >= 0x202A && cp <= 0x202E) ||                // embeddings and overrides
           (cp >= 0x2066 && cp <= 0x2069);                  // isolates
}

}  // namespace

std::string CleanName(std::string_view name) {
    std::string clean;
    clean.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const auto [cp, length] = DecodeOne(name, i);
        if (length == 0) {
            ++i;
            continue;
        }
        if (!Unshowable(cp)) clean.append(name.substr(i, length));
        i += length;
    }
    return clean;
}

}  // namespace varnel::online

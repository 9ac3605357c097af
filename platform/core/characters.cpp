/*
 * Decodes UTF-8 and groups its code points into characters. nextCodePoint() reads one code point,
 * classOf() gives its class, and Characters::next() takes code points until breaksBetween()
 * reports a boundary; counting and cutting both loop over next(), so they agree on where
 * characters end. Decoding moves on by at least one byte even on malformed input, so these loops
 * end. appendCodePoint() goes the other way, from code point to bytes.
 */
#include "platform/core/characters.hpp"

#include <algorithm>

#include "platform/core/character_table.hpp"

namespace platform {

namespace {

using enum CharacterClass;

constexpr char32_t kMalformed = 0xFFFD;
constexpr char32_t kLam = 0x0644;  // joins the alef after it into one letter

}  // namespace

char32_t nextCodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const int extra = lead < 0x80           ? 0
                      : (lead >> 5) == 0x6  ? 1
                      : (lead >> 4) == 0xE  ? 2
                      : (lead >> 3) == 0x1E ? 3
                                            : -1;
    // The sequence's last byte would be at + extra, so one cut off by the end of the text is
    // malformed.
    if (extra < 0 || at + static_cast<std::size_t>(extra) >= text.size()) {
        ++at;
        return kMalformed;
    }
    // Keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 extra bytes. For E2 82 AC the
    // value grows from 2 to 0x82 to 0x20AC.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(k)]);
        if ((next & 0xC0) != 0x80) {
            // Only the lead is skipped, so the byte that broke the sequence is read again as a
            // possible start.
            ++at;
            return kMalformed;
        }
        c = (c << 6) | (next & 0x3F);
    }
    static constexpr char32_t kShortest[4] = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms (C0 80 would give 0, below 0x80), values past Unicode's end and
    // surrogates.
    if (c < kShortest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++at;
        return kMalformed;
    }
    at += static_cast<std::size_t>(extra) + 1;
    return c;
}

namespace {

CharacterClass classOf(char32_t c) {
    constexpr char32_t kSyllables = 0xAC00, kLastSyllable = 0xD7A3, kTrailingJamo = 28;
    // 0xAC00 and 0xAC1C, 28 apart, are Lv; the 27 syllables between them are Lvt.
    if (c >= kSyllables && c <= kLastSyllable)
        return (c - kSyllables) % kTrailingJamo == 0 ? Lv : Lvt;
    const auto ranges = characterRanges();
    // Finds the first range starting after c; only the one before it can hold c, which relies on
    // the table being sorted without overlaps.
    const auto it =
        std::upper_bound(ranges.begin(), ranges.end(), c,
                         [](char32_t v, const CharacterRange& r) { return v < r.first; });
    if (it == ranges.begin()) return Other;
    const CharacterRange& r = *(it - 1);
    return c <= r.last ? r.characterClass : Other;
}

bool isControl(CharacterClass k) {
    return k == Control || k == Cr || k == Lf;
}

bool isAlef(char32_t c) {
    return c == 0x0622 || c == 0x0623 || c == 0x0625 || c == 0x0627;
}

// Walks the text one character at a time.
class Characters {
  public:
    explicit Characters(std::string_view text) : text_(text) {}

    // Moves past the next character; false at the end of the text.
    bool next() {
        if (at_ >= text_.size()) return false;
        char32_t c = nextCodePoint(text_, at_);
        CharacterClass previous = classOf(c);
        char32_t base = c;  // the last code point that is not a mark
        // Whether the code points so far end in an emoji and its marks, and in those and a
        // joiner: the next emoji then joins them.
        bool pictographic = previous == Pictographic;
        bool joinable = false;
        int indicators = previous == RegionalIndicator ? 1 : 0;  // flag halves in a row
        while (at_ < text_.size()) {
            std::size_t after = at_;
            const char32_t next = nextCodePoint(text_, after);
            const CharacterClass k = classOf(next);
            // The lam is looked for in base, not in the code point just before, so marks between a
            // lam and its alef do not part them.
            if (breaksBetween(previous, k, joinable, indicators) && !(base == kLam && isAlef(next)))
                break;
            at_ = after;
            if (k != Extend && k != Zwj && k != SpacingMark) base = next;
            // Must come before the next line, where the joiner itself clears pictographic.
            joinable = k == Zwj && pictographic;
            pictographic = k == Pictographic || (k == Extend && pictographic);
            indicators = k == RegionalIndicator ? indicators + 1 : 0;
            previous = k;
        }
        return true;
    }

    std::size_t at() const { return at_; }

  private:
    // The break rules of Unicode's text segmentation, between a code point of class `before`
    // and one of class `after`.
    static bool breaksBetween(CharacterClass before, CharacterClass after, bool joinable,
                              int indicators) {
        if (before == Cr && after == Lf) return false;
        // Stands before the joining rules, so a mark after a line feed starts a character of its
        // own; only CR LF, above, is exempt.
        if (isControl(before) || isControl(after)) return true;
        if (before == L && (after == L || after == V || after == Lv || after == Lvt)) return false;
        if ((before == Lv || before == V) && (after == V || after == T)) return false;
        if ((before == Lvt || before == T) && after == T) return false;
        if (after == Extend || after == Zwj || after == SpacingMark) return false;
        if (before == Prepend) return false;
        if (before == Zwj && after == Pictographic && joinable) return false;
        // An odd count means a flag half still waits for its partner: of four in a row, the first
        // two join and the third starts a new character.
        if (before == RegionalIndicator && after == RegionalIndicator) return indicators % 2 == 0;
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::size_t prefixOfCharacters(std::string_view text, std::size_t limit) {
    Characters characters(text);
    for (std::size_t n = 0; n < limit && characters.next(); ++n) {
    }
    return characters.at();
}

// Each byte after the lead carries six bits, highest first: U+00E9 becomes 0xC0 | 3 and 0x80 |
// 0x29, so C3 A9.
void appendCodePoint(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::size_t countCharacters(std::string_view text) {
    Characters characters(text);
    std::size_t n = 0;
    while (characters.next()) ++n;
    return n;
}

}  // namespace platform

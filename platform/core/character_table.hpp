// The classes of code points that decide where one character (as a reader sees it) ends: the
// table is generated from Unicode's character data by scripts/make-character-table.
#pragma once

#include <cstdint>
#include <span>

namespace platform {

// Every code point not in the table is Other; Hangul syllables are left to the segmenter.
enum class CharacterClass : std::uint8_t {
    Other,
    Cr,
    Lf,
    Control,
    Extend,
    Zwj,
    RegionalIndicator,
    Prepend,
    SpacingMark,
    L,
    V,
    T,
    Lv,
    Lvt,
    Pictographic,
};

struct CharacterRange {
    char32_t first;
    char32_t last;
    CharacterClass characterClass;
};

// The ranges of code points with a class other than Other, sorted and not overlapping.
std::span<const CharacterRange> characterRanges();

}  // namespace platform

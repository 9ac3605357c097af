// Cutting one line of text into runs that share a bidi level, a script and a font face, in the
// order they appear on screen. This is where bidi reordering and font fallback happen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/text/font_set.hpp"

namespace platform::sdl {

// A piece of a line drawn with one font, one script and one direction.
struct TextRun {
    std::u32string text;  // the run's characters in logical order, bidi controls removed
    FontFace face = FontFace::Latin;
    std::uint32_t script = 0;  // ISO 15924 tag as HarfBuzz packs it (for example 'Arab')
    bool rightToLeft = false;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Splits one line (no line breaks) into runs and returns them from left to right as shown.
// Characters that belong to no script (spaces, digits, punctuation) join the script around
// them; each character is drawn by its script's face when that face has it, else by the face
// of the character before it, else by the first face that has it, so a Thai sentence's Latin
// digits, Arabic words inside CJK text or a Hebrew name come from a face that can draw them.
// Emoji take a colour face; the marks, joiners and selectors of a sequence stay with its
// first character, so the font can draw the sequence as one picture.
std::vector<TextRun> splitRuns(std::u32string_view line, FaceCoverage& fonts);

// The face chosen for a script tag; nothing for the scripts whose face is found by what the
// fonts cover.
std::optional<FontFace> faceForScript(std::uint32_t script);

}  // namespace platform::sdl

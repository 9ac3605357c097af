#include "platform/sdl/text/text_runs.hpp"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <map>
#include <optional>

#include "platform/sdl/text/unicode.hpp"

namespace platform::sdl {
namespace {

bool isNeutralScript(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED ||
           script == HB_SCRIPT_UNKNOWN;
}

// Every character's script; neutral characters take the script before them (or, at the start,
// the first real script after them), so they stay in the run of their neighbours.
std::vector<hb_script_t> resolveScripts(std::u32string_view line) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) scripts[i] = hb_unicode_script(unicode, line[i]);
    // Stands for lines with no real script at all, such as "123".
    hb_script_t first = HB_SCRIPT_LATIN;
    for (hb_script_t s : scripts) {
        if (!isNeutralScript(s)) {
            first = s;
            break;
        }
    }
    // Starting from the first real script covers leading neutrals: in "1 " followed by a Thai
    // letter, the digit and the space both become Thai.
    hb_script_t current = first;
    for (hb_script_t& s : scripts) {
        if (isNeutralScript(s))
            s = current;
        else
            current = s;
    }
    return scripts;
}

std::vector<FriBidiLevel> resolveLevels(std::u32string_view line) {
    const auto length = static_cast<FriBidiStrIndex>(line.size());
    const auto* chars = reinterpret_cast<const FriBidiChar*>(line.data());
    std::vector<FriBidiCharType> types(line.size());
    std::vector<FriBidiBracketType> brackets(line.size());
    std::vector<FriBidiLevel> levels(line.size(), 0);
    fribidi_get_bidi_types(chars, length, types.data());
    fribidi_get_bracket_types(chars, length, types.data(), brackets.data());
    // The paragraph direction is left open, so the first strong letter decides it.
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                            levels.data()) == 0) {
        // A return of zero means failure; the line is then treated as plain left-to-right text.
        std::fill(levels.begin(), levels.end(), 0);
    }
    return levels;
}

bool isCombiningMark(char32_t c) {
    const auto category = hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

bool isJoiner(char32_t c) {
    return c == 0x200C || c == 0x200D;
}

// An emoji asked for in colour: a character of the pictograph planes, or any character followed
// by the emoji variation selector.
bool wantsColour(char32_t c, char32_t next) {
    return next == 0xFE0F || (c >= 0x1F000 && next != 0xFE0E);
}

FontFace chooseFace(char32_t c, char32_t before, char32_t next, FontFace preferred,
                    const FontFace* previous, FaceCoverage& fonts) {
    // Marks, joiners and selectors stay on their base, and so does the next part of a joined
    // sequence when the same face has it.
    if (previous != nullptr && (isCombiningMark(c) || isDefaultIgnorable(c) ||
                                (isJoiner(before) && fonts.covers(*previous, c)))) {
        return *previous;
    }
    if (wantsColour(c, next)) {
        if (const auto colour = fonts.colourFallback(c)) return *colour;
    }
    if (fonts.covers(preferred, c)) return preferred;
    if (previous != nullptr && fonts.covers(*previous, c)) return *previous;
    // No font at all: the preferred face draws its missing-glyph box.
    return fonts.fallback(c).value_or(preferred);
}

// Bidi rule L2 applied to whole runs: from the highest level down to the lowest odd one,
// reverse every stretch of runs at that level or above.
void reorderRuns(std::vector<TextRun>& runs, std::vector<int>& levels) {
    // max_element on an empty list would return an end iterator that must not be read.
    if (runs.empty()) return;
    const int highest = *std::max_element(levels.begin(), levels.end());
    // One above the highest level means no odd level was found, so the loop below does not run.
    int lowestOdd = highest + 1;
    for (int level : levels) {
        if (level % 2 == 1) lowestOdd = std::min(lowestOdd, level);
    }
    // Runs A, B, C with levels 1, 2, 2: the pass for level 2 gives A, C, B and the pass for level
    // 1 gives B, C, A. B and C keep their left-to-right order, and A ends up to their right.
    for (int level = highest; level >= lowestOdd; --level) {
        for (std::size_t i = 0; i < runs.size();) {
            if (levels[i] < level) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < runs.size() && levels[end] >= level) ++end;
            std::reverse(runs.begin() + i, runs.begin() + end);
            // Levels move along with their runs, because the next pass looks them up by the same
            // index.
            std::reverse(levels.begin() + i, levels.begin() + end);
            i = end;
        }
    }
}

}  // namespace

std::optional<FontFace> faceForScript(std::uint32_t script) {
    switch (static_cast<hb_script_t>(script)) {
        case HB_SCRIPT_LATIN:
        case HB_SCRIPT_GREEK:
        case HB_SCRIPT_CYRILLIC:
        case HB_SCRIPT_COMMON:
        case HB_SCRIPT_INHERITED:
        case HB_SCRIPT_UNKNOWN:
            return FontFace::Latin;
        case HB_SCRIPT_ARABIC:
            return FontFace::Arabic;
        case HB_SCRIPT_DEVANAGARI:
            return FontFace::Devanagari;
        case HB_SCRIPT_THAI:
            return FontFace::Thai;
        case HB_SCRIPT_HAN:
        case HB_SCRIPT_HIRAGANA:
        case HB_SCRIPT_KATAKANA:
        case HB_SCRIPT_HANGUL:
        case HB_SCRIPT_BOPOMOFO:
            return FontFace::Cjk;
        default:
            return std::nullopt;
    }
}

std::vector<TextRun> splitRuns(std::u32string_view line, FaceCoverage& fonts) {
    const std::vector<hb_script_t> scripts = resolveScripts(line);
    const std::vector<FriBidiLevel> levels = resolveLevels(line);

    std::vector<TextRun> runs;
    std::vector<int> runLevels;
    // For a script without a face of its own, the face its letters were found in: the spaces
    // and digits between them prefer it too, so a Hebrew name stays one run.
    std::map<hb_script_t, FontFace> foundFaces;
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char32_t c = line[i];
        if (isBidiControl(c)) continue;
        const FontFace* previous = runs.empty() ? nullptr : &runs.back().face;
        const char32_t before = i > 0 ? line[i - 1] : 0;
        const char32_t next = i + 1 < line.size() ? line[i + 1] : 0;
        const std::optional<FontFace> own = faceForScript(scripts[i]);
        const auto found = foundFaces.find(scripts[i]);
        const FontFace preferred = own                         ? *own
                                   : found != foundFaces.end() ? found->second
                                                               : FontFace::Latin;
        const FontFace face = chooseFace(c, before, next, preferred, previous, fonts);
        if (!own && !isNeutralScript(hb_unicode_script(unicode, c))) foundFaces[scripts[i]] = face;
        const int level = levels[i];
        if (runs.empty() || runs.back().face != face || runs.back().script != scripts[i] ||
            runLevels.back() != level) {
            runs.push_back(
                TextRun{{}, face, static_cast<std::uint32_t>(scripts[i]), level % 2 == 1});
            runLevels.push_back(level);
        }
        runs.back().text.push_back(c);
    }
    reorderRuns(runs, runLevels);
    return runs;
}

}  // namespace platform::sdl

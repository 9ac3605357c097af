// The Arabic text shaper service: turns Arabic or Persian text into the form a left-to-right
// text pipeline displays correctly.
#pragma once

#include <string>
#include <string_view>

namespace platform::sdl {

// Shapes `text` (UTF-8) for right-to-left display: diacritic marks are dropped, Western
// digits become Arabic-Indic digits, letters take their joined presentation forms and the
// characters are put in display order. The result is wrapped in a left-to-right override,
// so a bidi-aware renderer (this backend's text layer) shows it unchanged instead of
// reordering it a second time. Text without Arabic letters keeps its order.
std::string shapeArabicForDisplay(std::string_view text);

}  // namespace platform::sdl

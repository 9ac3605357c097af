// The character changes of Arabic and Persian display text.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Drops the Arabic diacritic marks (harakat, Quranic signs, superscript alef) and turns the
// Western digits 0-9 into Arabic-Indic digits; every other byte stays as it is. Joining the
// letters and laying them out right to left is left to whoever draws the text (this
// program's text layer does both), so the result is still in logical order: it can be stored,
// compared and sent like any text, and preparing it again changes nothing.
std::string prepareArabicText(std::string_view text);

}  // namespace platform

// The system clipboard (needs the video subsystem, which GlWindow starts).
#pragma once

#include <string>

namespace platform::sdl {

// The clipboard's text, empty when it holds none.
std::string clipboardText();

// Puts `text` on the clipboard; false when the system refused.
bool setClipboardText(const std::string& text);

}  // namespace platform::sdl

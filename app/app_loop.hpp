// Running the game: the windowed loop (events, frame, sound, drawing) and the headless one.
#pragma once

#include "app/options.hpp"

namespace varnel::app {

// Builds the scene and runs it as the options say. Returns the process exit code: 0 on
// success, 1 when the window or a file failed, 2 for a script error, 3 when a script's check
// failed, 4 when the graphics driver lost the OpenGL context.
int runGame(const Options& options);

}  // namespace varnel::app

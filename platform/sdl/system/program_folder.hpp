// Where the running program lives, for finding its data beside it.
#pragma once

#include <string>

namespace platform::sdl {

// The folder of the running program's executable, ending in "/"; "./" when it is unknown.
std::string programFolder();

}  // namespace platform::sdl

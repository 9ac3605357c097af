// The files of the built-in adverts (server/adverts: texts.json and the pictures the game
// rendered of itself with scripts/render-adverts), built into the program as they are.
#pragma once

#include <string_view>

namespace services {

// The creatives of the built-in set, in the order they are served.
inline constexpr std::string_view BuiltInCreatives[] = {"table", "arms", "board", "online"};

// The bytes of the built-in file `name` ("texts.json", "arms.png", "arms-portrait.png", ...);
// empty when there is no such file.
std::string_view builtInAdvertFile(std::string_view name);

}  // namespace services

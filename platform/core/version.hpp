// The application's version text.
#pragma once

#include <string_view>

namespace platform {

// The version of this build, such as "0.1.0"; the same text on every device of one build.
std::string_view applicationVersion();

}  // namespace platform

/*
 * Hands out the text of VARNEL_VERSION as a view, without copying it.
 */
#include "platform/core/version.hpp"

namespace platform {

std::string_view applicationVersion() {
    return VARNEL_VERSION;
}

}  // namespace platform

#include "platform/core/system.hpp"

namespace platform {

bool HeadlessSystem::setClipboardText(const std::string& text) {
    clipboard_ = text;
    return true;
}

}  // namespace platform

#include "platform/sdl/system/sdl_system.hpp"

#include <utility>

#include "platform/sdl/system/browser.hpp"
#include "platform/sdl/system/clipboard.hpp"
#include "platform/sdl/system/locale.hpp"
#include "platform/sdl/system/reachability.hpp"

namespace platform::sdl {

SdlSystem::SdlSystem(std::function<void(const std::string&)> log, ServicesHost services,
                     std::string launchAddress)
    : log_(std::move(log)),
      services_(std::move(services)),
      launchAddress_(std::move(launchAddress)) {}

std::string SdlSystem::deviceLanguage() {
    return platform::sdl::deviceLanguage();
}

std::string SdlSystem::clipboardText() {
    return platform::sdl::clipboardText();
}

bool SdlSystem::setClipboardText(const std::string& text) {
    return platform::sdl::setClipboardText(text);
}

bool SdlSystem::openWebAddress(const std::string& address) {
    return platform::sdl::openWebAddress(address, log_);
}

bool SdlSystem::internetReachable() {
    return canReach(services_.host, services_.port, 2000);
}

}  // namespace platform::sdl

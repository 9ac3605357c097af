// The system services of the desktop (and phone) build in one place: device language,
// clipboard, web addresses, internet reachability and the launch address.
#pragma once

#include <functional>
#include <string>

#include "platform/core/system.hpp"

namespace platform::sdl {

// Where reachability is checked: the host and port of the game's online services.
struct ServicesHost {
    std::string host;
    int port = 443;
};

// The SDL implementation of the system services. Main thread only (reachability blocks for
// at most its timeout).
class SdlSystem : public SystemServices {
  public:
    // `log` receives the services' diagnostic lines; `launchAddress` is the address the program
    // was started with (empty when none).
    SdlSystem(std::function<void(const std::string&)> log, ServicesHost services,
              std::string launchAddress);

    // See deviceLanguage() in locale.hpp.
    std::string deviceLanguage() override;
    // The clipboard's text.
    std::string clipboardText() override;
    // Puts text on the clipboard.
    bool setClipboardText(const std::string& text) override;
    // Opens an http(s) address in the browser; false (with a log line) when nothing opened.
    bool openWebAddress(const std::string& address) override;
    // Whether the services host accepts a connection within two seconds.
    bool internetReachable() override;
    // The address the program was started with.
    std::string launchAddress() override { return launchAddress_; }

  private:
    std::function<void(const std::string&)> log_;
    ServicesHost services_;
    std::string launchAddress_;
};

}  // namespace platform::sdl

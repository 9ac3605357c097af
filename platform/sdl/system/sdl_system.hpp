// The system services of the desktop (and phone) build in one place: device language,
// clipboard, web addresses, internet reachability and the launch address.
#pragma once

#include <functional>
#include <future>
#include <string>
#include <vector>

#include "platform/core/system.hpp"
#include "platform/core/work_queue.hpp"

namespace platform::sdl {

// Where reachability is checked: the host and port of the game's online services.
struct ServicesHost {
    std::string host;
    int port = 443;
};

// What the services are set up with.
struct SystemSettings {
    ServicesHost services;      // checked for reachability
    std::string launchAddress;  // the address the program was started with (empty when none)
    std::string pageFolder;     // file addresses inside it may be opened (the program's data)
};

// The SDL implementation of the system services. Main thread only.
class SdlSystem : public SystemServices {
  public:
    // `log` receives the services' diagnostic lines.
    SdlSystem(std::function<void(const std::string&)> log, SystemSettings settings);
    // Waits for reachability checks still under way (each ends within its timeout).
    ~SdlSystem() override;

    // See deviceLanguage() in locale.hpp.
    std::string deviceLanguage() override;
    // The clipboard's text.
    std::string clipboardText() override;
    // Puts text on the clipboard.
    bool setClipboardText(const std::string& text) override;
    // Opens an http(s) address, or a file of the page folder, in the browser; false (with a
    // log line) when nothing opened.
    bool openWebAddress(const std::string& address) override;
    // Tries the services host on a thread of its own for at most two seconds; true at once
    // when no host is configured.
    void checkInternetReachable(WorkQueue& queue, std::function<void(bool)> answer) override;
    // The address the program was started with.
    std::string launchAddress() override { return settings_.launchAddress; }

  private:
    std::function<void(const std::string&)> log_;
    SystemSettings settings_;
    std::vector<std::future<void>> checks_;
};

}  // namespace platform::sdl

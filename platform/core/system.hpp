// The device's services that game code asks for: its language, the clipboard, opening a web
// address, internet reachability and the address the program was started with. The backend
// installs its own on the scene (Scene::setSystem); without one the scene answers with a
// HeadlessSystem, and tests install a fake. Main thread only.
#pragma once

#include <functional>
#include <string>

namespace platform {

class WorkQueue;

// What a backend provides.
class SystemServices {
  public:
    virtual ~SystemServices() = default;

    // The device's language as a lower-case code, e.g. "de".
    virtual std::string deviceLanguage() = 0;
    // The clipboard's text (empty when it holds none).
    virtual std::string clipboardText() = 0;
    // Puts text on the clipboard; false when it could not.
    virtual bool setClipboardText(const std::string& text) = 0;
    // Opens a web address (or a page of the program's own data) in the browser; false when
    // nothing opened.
    virtual bool openWebAddress(const std::string& address) = 0;
    // Asks whether the internet (the game's online services) can be reached; `answer` runs
    // through `queue` (on the main thread, in a later frame), so the question never holds a
    // frame up. The queue must outlive the services.
    virtual void checkInternetReachable(WorkQueue& queue, std::function<void(bool)> answer) = 0;
    // The address the program was started with; empty when none.
    virtual std::string launchAddress() = 0;
};

// A device without services: English, a clipboard of its own, no browser, no internet, started
// without an address.
class HeadlessSystem : public SystemServices {
  public:
    std::string deviceLanguage() override { return "en"; }
    std::string clipboardText() override { return clipboard_; }
    bool setClipboardText(const std::string& text) override;
    bool openWebAddress(const std::string&) override { return false; }
    void checkInternetReachable(WorkQueue& queue, std::function<void(bool)> answer) override;
    std::string launchAddress() override { return {}; }

  private:
    std::string clipboard_;
};

}  // namespace platform

#include "platform/sdl/system/browser.hpp"

#include <SDL2/SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "common/hex.hpp"

extern char** environ;

namespace platform::sdl {
namespace {

using varnel::common::hexDigit;

// The full path of an executable found in $PATH (or given with a slash); empty when none.
std::string findProgram(const std::string& name) {
    std::error_code error;
    auto runnable = [&](const std::filesystem::path& p) {
        return std::filesystem::is_regular_file(p, error) && access(p.c_str(), X_OK) == 0;
    };
    if (name.find('/') != std::string::npos) return runnable(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty()) continue;
        const auto candidate = std::filesystem::path(folder) / name;
        if (runnable(candidate)) return candidate.string();
    }
    return std::string();
}

// The path of a file address with its %XX escapes decoded; empty when it is not one.
std::string filePathOf(std::string_view address) {
    constexpr std::string_view scheme = "file://";
    if (address.rfind(scheme, 0) != 0 || address.size() > 4096) return std::string();
    std::string path;
    for (std::size_t i = scheme.size(); i < address.size(); ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        if (c <= 0x20 || c == 0x7F) return std::string();
        if (c != '%') {
            path.push_back(static_cast<char>(c));
            continue;
        }
        const int high = i + 2 < address.size() ? hexDigit(address[i + 1]) : -1;
        const int low = i + 2 < address.size() ? hexDigit(address[i + 2]) : -1;
        if (high < 0 || low < 0 || high + low == 0) return std::string();  // and no NUL
        path.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return path.rfind('/', 0) == 0 ? path : std::string();
}

}  // namespace

bool isPageInFolder(std::string_view address, const std::string& folder) {
    const std::string path = filePathOf(address);
    if (path.empty() || folder.empty()) return false;
    std::error_code error;
    const auto page = std::filesystem::canonical(path, error);
    if (error || !std::filesystem::is_regular_file(page, error)) return false;
    const auto root = std::filesystem::canonical(folder, error);
    if (error) return false;
    // Inside means: the folder's path is a leading part of the page's, component by component.
    auto p = page.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (p == page.end() || *p != *r) return false;
    }
    return true;
}

bool isWebAddress(std::string_view address) {
    const bool scheme = address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
    if (!scheme || address.size() > 2048) return false;
    const std::size_t hostStart = address.find("//") + 2;
    if (hostStart >= address.size() || address[hostStart] == '/') return false;
    for (char c : address) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return false;
    }
    return true;
}

bool openWebAddress(std::string_view address, const std::function<void(const std::string&)>& log,
                    const std::string& pageFolder) {
    const std::string url(address);
    if (!isWebAddress(url) && !isPageInFolder(url, pageFolder)) {
        log("not opening \"" + url + "\": not a web address");
        return false;
    }
#ifdef __ANDROID__
    // The phone always has a handler for web addresses.
    return SDL_OpenURL(url.c_str()) == 0;
#else
    // SDL_OpenURL reports success even when nothing opened, so look for the handler here.
    const char* chosen = std::getenv("BROWSER");
    const std::string program =
        findProgram(chosen != nullptr && *chosen != 0 ? chosen : "xdg-open");
    if (program.empty()) {
        log("cannot open " + url + ": no browser or xdg-open found");
        return false;
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()),
                            nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        log("cannot open " + url + ": " + program + " did not start");
        return false;
    }
    // Reap the handler when it ends so that it leaves no zombie process behind.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
#endif
}

}  // namespace platform::sdl

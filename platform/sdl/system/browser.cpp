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

extern char** environ;

namespace platform::sdl {
namespace {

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

}  // namespace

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

bool openWebAddress(std::string_view address, const std::function<void(const std::string&)>& log) {
    const std::string url(address);
    if (!isWebAddress(url)) {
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

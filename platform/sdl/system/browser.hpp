// Opening a web address in the user's browser.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform::sdl {

// Whether `address` is an http or https address without spaces or control characters, the
// only kind the game hands to the system.
bool isWebAddress(std::string_view address);

// Whether `address` is a file address (file:// and an absolute path, %XX escapes allowed) of a
// regular file inside `folder`, once links and ".." are resolved. False for an empty folder.
bool isPageInFolder(std::string_view address, const std::string& folder);

// Opens `address` in the browser. The address must pass isWebAddress, or isPageInFolder for
// `pageFolder` (the program's own pages). On a desktop the handler is xdg-open (or the
// program named by $BROWSER), started directly with the address as its one argument, never
// through a shell. Returns false, and writes a line to `log`, when the address is refused or
// no handler exists or it could not be started.
bool openWebAddress(std::string_view address, const std::function<void(const std::string&)>& log,
                    const std::string& pageFolder = {});

}  // namespace platform::sdl

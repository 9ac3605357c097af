// Whether the internet services can be reached right now.
#pragma once

#include <string>

namespace platform::sdl {

// Tries a TCP connection to host:port and gives up after `timeoutMilliseconds`. True only
// when the connection was made (it is closed again at once). Blocks the caller meanwhile.
bool canReach(const std::string& host, int port, int timeoutMilliseconds);

}  // namespace platform::sdl

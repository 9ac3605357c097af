/*
 * Resolves a host name and tries its addresses in turn until one accepts a TCP connection. Sockets
 * are non-blocking, so connectWithin can limit its wait for each address with poll, which connect
 * alone would not allow.
 */
#include "platform/sdl/system/reachability.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace platform::sdl {
namespace {

bool connectWithin(const addrinfo& address, int timeoutMilliseconds) {
    const int socketFd = socket(
        address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (socketFd < 0) return false;
    bool connected = connect(socketFd, address.ai_addr, address.ai_addrlen) == 0;
    if (!connected && errno == EINPROGRESS) {
        // A failed connection attempt also wakes poll, so being writable proves nothing yet;
        // SO_ERROR tells success (0) from a refusal. A timeout makes poll return 0 and leaves
        // connected false.
        pollfd waiting{socketFd, POLLOUT, 0};
        if (poll(&waiting, 1, timeoutMilliseconds) == 1) {
            int error = 0;
            socklen_t length = sizeof error;
            connected =
                getsockopt(socketFd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    close(socketFd);
    return connected;
}

}  // namespace

bool canReach(const std::string& host, int port, int timeoutMilliseconds) {
    if (host.empty() || port <= 0 || port > 65535) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    bool reached = false;
    // Both IPv4 and IPv6 results are tried, and the first success ends the loop.
    for (const addrinfo* a = found; a != nullptr && !reached; a = a->ai_next) {
        reached = connectWithin(*a, timeoutMilliseconds);
    }
    freeaddrinfo(found);
    return reached;
}

}  // namespace platform::sdl

/*
 * Opens a file first and then judges the open descriptor, so that the checks and the reading
 * concern the same file even if the path is replaced meanwhile. Size is tested twice, from the
 * status and again as bytes arrive. Each failure goes through one throwing helper, so callers get
 * the whole content or an exception.
 */
#include "server/core/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace services {
namespace {

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

[[noreturn]] void refuse(const std::string& what, const std::string& path,
                         const std::string& reason) {
    throw std::runtime_error("cannot read " + what + " " + path + ": " + reason);
}

// The system's reason for a failed open, with a word more for a link that leads nowhere.
std::string openFailure(const std::string& path, int error) {
    struct stat link {};
    // lstat looks at the link itself; stat would follow it and fail just as open did.
    if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        return "it is a symbolic link to a file that does not exist";
    return std::strerror(error);
}

}  // namespace

std::string readRegularFile(const std::string& path, std::size_t maxBytes, const std::string& what,
                            struct stat& status) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would wait here, before its type could
    // be checked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) refuse(what, path, openFailure(path, errno));
    struct Closer {
        int fd;
        // Closes the descriptor on the normal return and on every throw below.
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &status) != 0) refuse(what, path, std::strerror(errno));
    if (!S_ISREG(status.st_mode)) refuse(what, path, "it is " + kindOf(status.st_mode));
    if (static_cast<std::size_t>(status.st_size) > maxBytes)
        refuse(what, path, "it is larger than " + std::to_string(maxBytes) + " bytes");
    std::string content;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        // A signal interrupted the read before any data came; trying again loses nothing.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) refuse(what, path, std::strerror(errno));
        if (n == 0) return content;
        // Checking after each chunk keeps content within maxBytes plus one 64 KiB chunk. Exactly
        // maxBytes is still accepted.
        content.append(chunk, static_cast<std::size_t>(n));
        // It grew while being read.
        if (content.size() > maxBytes)
            refuse(what, path, "it is larger than " + std::to_string(maxBytes) + " bytes");
    }
}

std::string readRegularFile(const std::string& path, std::size_t maxBytes,
                            const std::string& what) {
    struct stat status {};
    return readRegularFile(path, maxBytes, what, status);
}

}  // namespace services

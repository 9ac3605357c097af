/*
 * Holds an exclusive flock() on a folder from construction to destruction. The constructor keeps
 * trying until the deadline, and leaves either the descriptor in fd_ or the reason in error_.
 */
#include "platform/core/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace platform {

FolderLock::FolderLock(const std::filesystem::path& folder, std::chrono::milliseconds patience) {
    // Without O_CLOEXEC a program started by exec would inherit the descriptor and could keep the
    // lock alive.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error_ = std::strerror(errno);
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error_ = std::strerror(errno);
            break;
        }
        // Checked after an attempt, so a patience of 0 still tries once.
        if (std::chrono::steady_clock::now() >= deadline) {
            error_ = "another process holds the folder's lock";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(fd);
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace platform

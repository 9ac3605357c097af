#include "platform/core/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace platform {

namespace {

constexpr std::string_view kNotRegular = "not a regular file";

std::atomic<unsigned> writes{0};  // numbers this process's temporary files

std::string systemReason() {
    // A file-size limit fails a write as a full disk does; the limit is the less obvious cause.
    if (errno == EFBIG)
        return std::string(std::strerror(errno)) + ": the file-size limit is reached";
    return std::strerror(errno);
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        // Zero bytes written counts as failure; otherwise the loop might never end.
        if (n <= 0) return false;
        data.remove_prefix(std::size_t(n));
    }
    return true;
}

void syncFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Not reported as an error, because the new file is already in place by then.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Whether `path` is absent or a regular file (not followed if a symlink); error says otherwise.
bool absentOrRegular(const std::filesystem::path& path, std::string& error) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISREG(info.st_mode)) return true;
        error = kNotRegular;
        return false;
    }
    // An absent target is fine: the rename will create it.
    if (errno == ENOENT) return true;
    error = systemReason();
    return false;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& path, std::string_view contents,
                         std::string& error, unsigned mode,
                         const std::function<void()>& beforeRename) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (!absentOrRegular(path, error)) return false;
    // A temporary name of this write alone: two processes saving at once never share one, and
    // whatever a crash left under an earlier name (even a FIFO or a folder) stands aside.
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = path;
        temporary += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++writes) + "." +
                     std::to_string(attempt);
        fd = ::open(temporary.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = systemReason();
        return false;
    }
    bool written = writeAll(fd, contents) && ::fsync(fd) == 0;
    if (!written) error = systemReason();
    if (::close(fd) != 0 && written) {
        written = false;
        error = systemReason();
    }
    if (!written) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    if (beforeRename) beforeRename();
    // Checked again right before the rename: a FIFO or symlink may have taken the file's place.
    if (!absentOrRegular(path, error)) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = systemReason();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    syncFolder(path.parent_path());
    return true;
}

std::optional<std::string> readFile(const std::filesystem::path& path, std::string& error,
                                    std::uintmax_t maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = systemReason();
        return std::nullopt;
    }
    struct stat info {};
    std::optional<std::string> contents;
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    if (::fstat(fd, &info) != 0) {
        error = systemReason();
    } else if (S_ISDIR(info.st_mode)) {
        error = std::strerror(EISDIR);
    } else if (!S_ISREG(info.st_mode)) {
        error = kNotRegular;
    } else if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        error = tooLarge;
    } else {
        contents.emplace();
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = systemReason();
                contents.reset();
                break;
            }
            if (n == 0) break;
            // The size is checked again as it is read: a file may grow, and some report none.
            if (contents->size() + std::size_t(n) > maxBytes) {
                error = tooLarge;
                contents.reset();
                break;
            }
            contents->append(buffer, std::size_t(n));
        }
    }
    ::close(fd);
    return contents;
}

}  // namespace platform

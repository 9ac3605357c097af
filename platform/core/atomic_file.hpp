// Reading whole files and writing them so that a crash at any moment leaves either the old or
// the new contents. Only regular files are read or replaced: a FIFO would block, a device or a
// symlink at the target would send the data elsewhere.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Writes `contents` to a temporary file of this write alone beside `path` (created with `mode`,
// less the umask), flushes it to disk, renames it over `path` and flushes the folder. Refuses when
// something other than a regular file stands at `path`. `beforeRename` runs between the write and
// the rename (tests use it to simulate a crash there). On failure returns false, leaves `path`
// untouched and sets `error` to the reason (the system's, as strerror gives it, for a failed step),
// and removes its temporary file. Ignore SIGXFSZ in the program, so that a file-size limit fails
// the write (EFBIG) rather than ending the process.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view contents,
                         std::string& error, unsigned mode = 0600,
                         const std::function<void()>& beforeRename = {});

// Files the program reads whole (settings, language files, pictures) are far smaller.
inline constexpr std::uintmax_t kReadLimit = 64u << 20;

// The whole of the regular file at `path` (symlinks followed), or nothing with `error` set to
// the reason: the system's for a failed open or read, or that it is not a regular file (a FIFO
// or device is refused without waiting on it) or holds more than `maxBytes`.
std::optional<std::string> readFile(const std::filesystem::path& path, std::string& error,
                                    std::uintmax_t maxBytes = kReadLimit);

}  // namespace platform

// Reading the files an operator names (the secret, the adverts): opened without blocking, so
// that a FIFO or a device cannot hang the start, and read only when they are regular files of a
// sane size. Every refusal is one line naming the file and the reason.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>

namespace services {

// The whole file at `path` (symbolic links followed). Throws std::runtime_error, naming `what`
// and the path, when it is not a regular file, is larger than `maxBytes` or cannot be read.
std::string readRegularFile(const std::string& path, std::size_t maxBytes, const std::string& what);

// The same, with the file's status as it was read (for its permissions).
std::string readRegularFile(const std::string& path, std::size_t maxBytes, const std::string& what,
                            struct stat& status);

}  // namespace services

// Writing a file so that a crash at any moment leaves either the old or the new contents.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Writes `contents` to a temporary file beside `path`, flushes it to disk, renames it over `path`
// and flushes the folder. `beforeRename` runs between the write and the rename (tests use it to
// simulate a crash there). Returns false, leaving `path` untouched, when any step fails.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view contents,
                         const std::function<void()>& beforeRename = {});

// The whole file, or nothing when it cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& path);

}  // namespace platform

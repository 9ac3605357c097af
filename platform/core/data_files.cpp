#include "platform/core/data_files.hpp"

#include <algorithm>
#include <cstdlib>

#include "platform/core/atomic_file.hpp"

namespace platform {

DataFiles::DataFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path DataFiles::defaultFolder() {
    if (const char* folder = std::getenv("VARNEL_DATA_DIR"); folder != nullptr && *folder != 0)
        return folder;
    // An installed program keeps its data in share/varnel beside its bin folder, wherever the
    // prefix is; one run from the build tree reads the source tree's.
    std::error_code error;
    // With an error code, a failed lookup falls through to the source folder instead of throwing.
    // A program at /opt/app/bin/game looks in /opt/app/share/varnel.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const auto installed = program.parent_path().parent_path() / "share" / "varnel";
        if (std::filesystem::is_directory(installed, error)) return installed;
    }
    return VARNEL_SOURCE_DATA_DIR;
}

std::optional<std::string> DataFiles::readText(std::string_view relativePath,
                                               std::string* error) const {
    std::string reason;
    std::optional<std::string> text;
    const std::filesystem::path path(relativePath);
    const bool climbs =
        std::any_of(path.begin(), path.end(), [](const auto& part) { return part == ".."; });
    if (relativePath.empty() || path.is_absolute() || path.has_root_name() || climbs)
        reason = "outside the data folder";
    else
        text = readFile(folder_ / path, reason);
    if (!text && error != nullptr) *error = reason;
    return text;
}

}  // namespace platform

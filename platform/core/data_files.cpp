/*
 * Picks the data folder and reads whole files from it. Paths are checked by their parts before the
 * disk is touched, and every failure while reading ends in nullopt.
 */
#include "platform/core/data_files.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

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

std::optional<std::string> DataFiles::readText(std::string_view relativePath) const {
    const std::filesystem::path path(relativePath);
    // Any ".." part is refused, even in "a/../b", which would stay inside the folder.
    const bool climbs =
        std::any_of(path.begin(), path.end(), [](const auto& part) { return part == ".."; });
    if (relativePath.empty() || path.is_absolute() || path.has_root_name() || climbs)
        return std::nullopt;
    std::error_code error;
    // Directories are turned away here, since opening one as a stream can succeed on some systems.
    if (!std::filesystem::is_regular_file(folder_ / path, error)) return std::nullopt;
    std::ifstream in(folder_ / path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

}  // namespace platform

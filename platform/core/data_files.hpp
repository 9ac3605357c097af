// The program's data files (the language files, pages it opens), read by a path relative to
// its data folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// One data folder. Reads only inside it: a path that is absolute or climbs out with ".." is
// refused like a missing file.
class DataFiles {
  public:
    explicit DataFiles(std::filesystem::path folder = defaultFolder());

    // VARNEL_DATA_DIR when set, else share/varnel of the prefix the program is installed in,
    // else the data folder of the source tree the program was built from.
    static std::filesystem::path defaultFolder();

    // The whole file at `relativePath` (for example "languages/de") as bytes; nullopt when it
    // is missing, cannot be read, is not a regular file (a FIFO is refused without waiting on
    // it), is larger than any data file or lies outside the folder. `error`, when given, is then
    // set to the reason: the system's (strerror) or one of ours.
    std::optional<std::string> readText(std::string_view relativePath,
                                        std::string* error = nullptr) const;

    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
};

}  // namespace platform

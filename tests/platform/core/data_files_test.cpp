// Reading the program's data files: inside the data folder only.
#include "platform/core/data_files.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(DataFiles, ReadsWholeFilesInsideTheFolderOnly) {
    // The process id keeps test runs at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("varnel-data-" + std::to_string(::getpid()));
    fs::create_directories(root / "data" / "languages");
    // Binary mode keeps "\r\n" as written. The temporary stream closes at the end of the
    // statement, so the file is complete before it is read.
    std::ofstream(root / "data" / "languages" / "de", std::ios::binary) << "a---b\r\n";
    std::ofstream(root / "secret", std::ios::binary) << "outside";
    const DataFiles files(root / "data");

    EXPECT_EQ(files.readText("languages/de"), std::string("a---b\r\n"));
    // The path ends at a file that exists inside the folder and is still refused because of its
    // "..".
    EXPECT_EQ(files.readText("languages/../languages/de"), std::nullopt);
    const std::vector<std::string> refused = {"", "languages/fr", "../secret",
                                              (root / "secret").string(), "languages"};
    for (const std::string& path : refused) EXPECT_EQ(files.readText(path), std::nullopt) << path;
    fs::remove_all(root);
}

}  // namespace
}  // namespace platform

// Reads arbitrary bytes as a settings file. The store must load it or set it aside without
// trouble, and afterwards keep working: what it stores next is there when the file is read again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.hpp"
#include "platform/core/settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const fs::path folder =
        fs::temp_directory_path() / ("varnel-fuzz-settings-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "settings.txt", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    platform::Log log(nullptr);
    {
        platform::Settings settings(folder, log);
        settings.setText("fuzz\tkey\n", std::string(reinterpret_cast<const char*>(data), size));
        settings.setInt("count", 7);
    }
    platform::Settings reread(folder, log);
    if (reread.getText("fuzz\tkey\n") != std::string(reinterpret_cast<const char*>(data), size) ||
        reread.getInt("count") != 7)
        __builtin_trap();
    fs::remove_all(folder);
    return 0;
}

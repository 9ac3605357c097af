// The key-value settings store: integers and texts kept on the device between runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class Log;

// Settings kept in one file, rewritten atomically on every change. Keys and text values are any
// UTF-8 (indeed any bytes) and round-trip exactly. A file that cannot be read or parsed is moved
// aside (to "<file>.corrupt") with a log line, and the store starts empty. Main thread only.
class Settings {
  public:
    // The store in `folder`/settings.txt, loaded now; the folder is created on the first save.
    Settings(std::filesystem::path folder, Log& log);

    // $XDG_CONFIG_HOME/varnel, or ~/.config/varnel when that is not set.
    static std::filesystem::path defaultFolder();

    // Whether the key holds a value of either kind.
    bool has(std::string_view key) const;
    // The integer stored under `key`, or `fallback` when absent or a text.
    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const;
    // The text stored under `key`, or `fallback` when absent or an integer.
    std::string getText(std::string_view key, std::string_view fallback = {}) const;
    // Stores an integer and saves.
    void setInt(std::string_view key, std::int32_t value);
    // Stores a text and saves.
    void setText(std::string_view key, std::string_view value);
    // Removes the key (if present) and saves.
    void remove(std::string_view key);

    // The file the store lives in.
    const std::filesystem::path& file() const { return file_; }
    // Whether the last save reached the disk.
    bool lastSaveSucceeded() const { return saved_; }
    // Runs between writing and renaming during saves (tests simulate a crash there); null for none.
    void setBeforeRenameForTesting(std::function<void()> hook) { beforeRename_ = std::move(hook); }

  private:
    using Value = std::variant<std::int32_t, std::string>;
    void load();
    void save();

    std::filesystem::path file_;
    Log& log_;
    std::map<std::string, Value, std::less<>> values_;
    bool saved_ = true;
    std::function<void()> beforeRename_;
};

}  // namespace platform

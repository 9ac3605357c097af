// The key-value settings store: integers and texts kept on the device between runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class Log;

// Settings kept in one file, rewritten atomically on every change. Several processes may share
// the file (two game windows): a save writes only the keys this process changed, onto what the
// file holds at that moment, under a lock on the folder. Keys and text values are any UTF-8
// (indeed any bytes) and round-trip exactly. A file whose content does not parse is moved
// aside (to "<file>.corrupt", later ones to "<file>.corrupt.2" and on) with a log line, and the
// store starts empty. A file the store cannot read or write, or something other than a regular
// file in its place, is reported and left as it is: the store then keeps its values in memory
// only. Main thread only.
class Settings {
  public:
    // The store in `folder`/settings.txt, loaded now; the folder is created on the first save.
    // An empty `folder` keeps the store in memory, with a log line saying so.
    Settings(const std::filesystem::path& folder, Log& log);

    // $XDG_CONFIG_HOME/varnel, or ~/.config/varnel when that is not set (or not absolute);
    // empty when neither variable is set.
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
    // Whether the last save reached the disk (never, while the store keeps to memory).
    bool lastSaveSucceeded() const { return saved_; }
    // Runs between writing and renaming during saves (tests simulate a crash there); null for none.
    void setBeforeRenameForTesting(std::function<void()> hook) { beforeRename_ = std::move(hook); }

  private:
    using Value = std::variant<std::int32_t, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;
    void load();
    // Reads the file format into `values`; false when it does not parse.
    static bool parse(std::string_view contents, Values& values);
    static std::string serialize(const Values& values);
    // What the file holds now (nothing stored when absent); nullopt when it cannot be used.
    std::optional<Values> onDisk() const;
    // Reports the file's problem and stops saving, so the file stays as it is.
    void keepInMemory(const std::string& problem);
    // Moves a corrupt file aside under the first free name.
    void setAside();
    void save();

    std::filesystem::path file_;
    Log& log_;
    Values values_;
    // The keys this process set (a value) or removed (nullopt) that no save has written yet.
    std::map<std::string, std::optional<Value>, std::less<>> changes_;
    bool saved_ = true;
    bool persistent_ = true;  // false: the file is left alone and changes stay in memory
    std::function<void()> beforeRename_;
};

}  // namespace platform

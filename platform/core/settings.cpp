/*
 * Keeps integer and text settings in memory and mirrors them to one escaped text file shared
 * between processes. Construction loads the file; a damaged one is moved aside, and one that
 * cannot be used switches the store to memory only. Getters read just the in-memory values. Each
 * setter updates those values, records the change separately and saves at once, so a save can
 * replay only this process's changes over what the file holds by then. Failures are logged, and a
 * failed save keeps its changes for the next one.
 */
#include "platform/core/settings.hpp"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>

#include "common/quote.hpp"
#include "platform/core/atomic_file.hpp"
#include "platform/core/folder_lock.hpp"
#include "platform/core/log.hpp"

namespace platform {

using varnel::common::quotedInput;

// File format: a header line, then one line per entry:
//   i <TAB> key <TAB> decimal integer      or      t <TAB> key <TAB> text
// Keys and texts escape backslash, tab, line feed, carriage return and NUL as \\ \t \n \r \0,
// so any bytes fit on one line.
namespace {

// Must match a file's first line exactly. Changing it makes every existing file count as corrupt,
// so players would start with empty settings.
constexpr std::string_view header = "varnel-settings 1";
// How long a save waits for another game's save to finish.
constexpr std::chrono::milliseconds kLockPatience{2000};

// Escaping keeps raw tabs and line feeds out of keys and texts, since parse splits on them. The
// backslash has to be escaped too, or a text holding a backslash and an n would read back as a
// line feed.
void escape(std::string& out, std::string_view s) {
    for (char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                out += c;
        }
    }
}

// Reverses escape; null for a sequence that escape never writes, which makes the caller reject the
// whole file.
std::optional<std::string> unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        // Steps onto the character after the backslash; a backslash at the very end has none and
        // is an error.
        if (++i == s.size()) return std::nullopt;
        switch (s[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case '0':
                out += '\0';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

}  // namespace

// With an empty folder nothing is read and persistent_ stays false, so save returns early while
// getters and setters work in memory.
Settings::Settings(const std::filesystem::path& folder, Log& log)
    : file_(folder / "settings.txt"), log_(log) {
    if (folder.empty()) {
        // Without a home there is no place of the player's own: not the working folder either.
        persistent_ = false;
        log_.write(
            "Settings have no folder (neither XDG_CONFIG_HOME nor HOME is set); changes "
            "last only until the game ends");
        return;
    }
    load();
}

std::filesystem::path Settings::defaultFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // An empty or relative value is passed over in favour of HOME, so the folder never depends on
    // the working directory. The empty path returned further down is what the constructor tests
    // for.
    if (xdg != nullptr && *xdg == '/') return std::filesystem::path(xdg) / "varnel";
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == 0) return {};
    return std::filesystem::path(home) / ".config" / "varnel";
}

// All or nothing for the caller: on false, `values` may already hold the entries before the bad
// line, so it must be discarded. A key that occurs twice keeps its last value.
bool Settings::parse(std::string_view rest, Values& values) {
    auto nextLine = [&]() -> std::optional<std::string_view> {
        // A last line without its line feed fails the parse, which catches a file cut off in the
        // middle of an entry.
        const auto end = rest.find('\n');
        if (end == std::string_view::npos) return std::nullopt;  // every line ends with a line feed
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        return line;
    };
    // An empty file gives null here, which differs from the header, so it is rejected as well.
    if (nextLine() != header) return false;
    while (!rest.empty()) {
        const std::optional<std::string_view> line = nextLine();
        if (!line) return false;
        const auto tab1 = line->find('\t');
        // The npos check matters: npos + 1 wraps to 0 and would search from the start again. For
        // "i", tab, "lives", tab, "3" the tabs are at 1 and 7, so the key is the 5 characters from
        // 2 and the value starts at 8.
        const auto tab2 = tab1 == std::string_view::npos ? tab1 : line->find('\t', tab1 + 1);
        if (tab1 != 1 || tab2 == std::string_view::npos) return false;
        const std::optional<std::string> key = unescape(line->substr(2, tab2 - 2));
        const std::string_view raw = line->substr(tab2 + 1);
        if (!key) return false;
        if ((*line)[0] == 'i') {
            std::int32_t v = 0;
            const auto [end, err] = std::from_chars(raw.data(), raw.data() + raw.size(), v);
            // The whole field must be a number that fits 32 bits: "12x" stops early and 2147483648
            // is out of range, and both fail.
            if (err != std::errc() || end != raw.data() + raw.size() || raw.empty()) return false;
            values[*key] = v;
        } else if ((*line)[0] == 't') {
            std::optional<std::string> text = unescape(raw);
            if (!text) return false;
            values[*key] = std::move(*text);
        } else {
            return false;
        }
    }
    return true;
}

void Settings::load() {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(file_, ec);
    // Tested before ec, because a missing file may set ec too. Having no file yet is normal and is
    // not logged.
    if (status.type() == std::filesystem::file_type::not_found) return;
    if (ec) {
        log_.write("Settings folder " + quotedInput(file_.parent_path().string()) +
                   " cannot be entered (" + ec.message() + "); starting with empty settings");
        return;
    }
    // Only content that does not parse is corrupt; a file the store cannot use is left alone.
    if (status.type() != std::filesystem::file_type::regular) {
        // The status is that of the path itself, so a symbolic link ends up here even when it
        // points to a regular file.
        keepInMemory("is not a regular file");
        return;
    }
    std::string error;
    const std::optional<std::string> contents = readFile(file_, error);
    if (!contents) {
        keepInMemory("cannot be read (" + error + ")");
        return;
    }
    if (!parse(*contents, values_)) {
        // Drops the entries parsed before the bad line.
        values_.clear();
        setAside();
        return;
    }
    // Replacing a file by rename needs write permission on the folder, not on the file, so a
    // read-only file has to be detected here. Its values stay loaded.
    if (::access(file_.c_str(), W_OK) != 0)
        keepInMemory("cannot be written (" + std::string(std::strerror(errno)) + ")");
}

// Ends saving for this object, as nothing here sets persistent_ again. Values already loaded
// remain readable.
void Settings::keepInMemory(const std::string& problem) {
    persistent_ = false;
    log_.write("Settings file " + quotedInput(file_.string()) + " " + problem +
               "; it is left as it is, and changes last only until the game ends");
}

void Settings::setAside() {
    // Every corrupt file is kept: the first as "<file>.corrupt", later ones numbered on.
    std::filesystem::path aside = file_;
    aside += ".corrupt";
    std::error_code ec;
    // A free name is needed because rename silently replaces an existing target. The names tried
    // are ".corrupt", ".corrupt.2", ".corrupt.3" and so on.
    for (int n = 2;
         std::filesystem::symlink_status(aside, ec).type() != std::filesystem::file_type::not_found;
         ++n) {
        aside = file_;
        aside += ".corrupt." + std::to_string(n);
    }
    if (::rename(file_.c_str(), aside.c_str()) != 0) {
        keepInMemory("is corrupt and cannot be moved aside (" + std::string(std::strerror(errno)) +
                     ")");
        return;
    }
    log_.write("Settings file " + quotedInput(file_.string()) + " is corrupt; moved to " +
               quotedInput(aside.string()) + "; starting with empty settings");
}

// Writes what parse accepts, including the line feed after the last entry.
std::string Settings::serialize(const Values& values) {
    std::string out(header);
    out += '\n';
    for (const auto& [key, value] : values) {
        out += std::holds_alternative<std::int32_t>(value) ? "i\t" : "t\t";
        escape(out, key);
        out += '\t';
        if (const auto* i = std::get_if<std::int32_t>(&value))
            out += std::to_string(*i);
        else
            escape(out, std::get<std::string>(value));
        out += '\n';
    }
    return out;
}

// A missing file yields an empty map, while an unreadable or corrupt one yields null; save treats
// the two differently.
std::optional<Settings::Values> Settings::onDisk() const {
    std::error_code ec;
    if (std::filesystem::symlink_status(file_, ec).type() == std::filesystem::file_type::not_found)
        return Values();
    std::string error;
    const std::optional<std::string> contents = readFile(file_, error);
    Values values;
    if (!contents || !parse(*contents, values)) return std::nullopt;
    return values;
}

// Example: the file held coins 5 and volume 3, this process sets volume to 7 and another has
// meanwhile saved coins 9. The merge starts from coins 9 and volume 3, applies only the volume
// change and writes coins 9 and volume 7.
void Settings::save() {
    if (!persistent_) {
        saved_ = false;
        return;
    }
    // Another game on this device may have saved since this one read the file: under the
    // folder's lock, this process's own changes go onto what the file holds now, so neither
    // undoes the other's.
    std::error_code ec;
    // Must come before the lock, which is taken on this folder.
    std::filesystem::create_directories(file_.parent_path(), ec);
    const FolderLock lock(file_.parent_path(), kLockPatience);
    std::string error;
    if (lock.locked()) {
        // A file that cannot be read back is merged onto this process's view instead.
        Values merged = onDisk().value_or(values_);
        // A change without a value stands for a removed key.
        for (const auto& [key, change] : changes_) {
            if (change)
                merged.insert_or_assign(key, *change);
            else if (const auto it = merged.find(key); it != merged.end())
                merged.erase(it);
        }
        // Mode 0600 lets only the file's owner read and write it.
        saved_ = writeFileAtomically(file_, serialize(merged), error, 0600, beforeRename_);
        if (saved_) {
            // Adopts the merged result, so getters now also see what other processes saved.
            // Changes are cleared only on success; otherwise the next save applies them again.
            values_ = std::move(merged);
            changes_.clear();
        }
    } else {
        saved_ = false;
        error = "its folder cannot be locked: " + lock.error();
    }
    if (!saved_)
        log_.write("Settings could not be saved to " + quotedInput(file_.string()) + " (" + error +
                   ")");
}

bool Settings::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

// An entry stored as text also gives the fallback; nothing is converted.
std::int32_t Settings::getInt(std::string_view key, std::int32_t fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v != nullptr ? *v : fallback;
}

std::string Settings::getText(std::string_view key, std::string_view fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const auto* v = std::get_if<std::string>(&it->second);
    return v != nullptr ? *v : std::string(fallback);
}

// Replaces an existing entry even if it was text. The new value is visible to getters even when
// the save fails, and the call may block for up to kLockPatience while another process holds the
// lock.
void Settings::setInt(std::string_view key, std::int32_t value) {
    values_.insert_or_assign(std::string(key), value);
    changes_.insert_or_assign(std::string(key), value);
    save();
}

void Settings::setText(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
    changes_.insert_or_assign(std::string(key), std::string(value));
    save();
}

void Settings::remove(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    // The removal has to be recorded, or the merge in save would bring the key back from the file.
    changes_.insert_or_assign(std::string(key), std::nullopt);
    save();
}

}  // namespace platform

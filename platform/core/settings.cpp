#include "platform/core/settings.hpp"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "platform/core/atomic_file.hpp"
#include "platform/core/log.hpp"

namespace platform {

// File format: a header line, then one line per entry:
//   i <TAB> key <TAB> decimal integer      or      t <TAB> key <TAB> text
// Keys and texts escape backslash, tab, line feed, carriage return and NUL as \\ \t \n \r \0,
// so any bytes fit on one line.
namespace {

constexpr std::string_view header = "varnel-settings 1";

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

std::optional<std::string> unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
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

Settings::Settings(std::filesystem::path folder, Log& log)
    : file_(std::move(folder) / "settings.txt"), log_(log) {
    load();
}

std::filesystem::path Settings::defaultFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && *xdg == '/') return std::filesystem::path(xdg) / "varnel";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / ".config" / "varnel";
}

void Settings::load() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    const std::optional<std::string> contents = readFile(file_);
    bool good = contents.has_value();
    if (good) {
        std::string_view rest = *contents;
        auto nextLine = [&]() -> std::optional<std::string_view> {
            if (rest.empty()) return std::nullopt;
            const auto end = rest.find('\n');
            if (end == std::string_view::npos)
                return std::nullopt;  // every line ends with a line feed
            const std::string_view line = rest.substr(0, end);
            rest.remove_prefix(end + 1);
            return line;
        };
        good = nextLine() == header;
        while (good && !rest.empty()) {
            const std::optional<std::string_view> line = nextLine();
            if (!line) {
                good = false;
                break;
            }
            const auto tab1 = line->find('\t');
            const auto tab2 = tab1 == std::string_view::npos ? tab1 : line->find('\t', tab1 + 1);
            if (tab1 != 1 || tab2 == std::string_view::npos) {
                good = false;
                break;
            }
            const std::optional<std::string> key = unescape(line->substr(2, tab2 - 2));
            const std::string_view raw = line->substr(tab2 + 1);
            if (!key) {
                good = false;
            } else if ((*line)[0] == 'i') {
                std::int32_t v = 0;
                const auto [end, err] = std::from_chars(raw.data(), raw.data() + raw.size(), v);
                good = err == std::errc() && end == raw.data() + raw.size() && !raw.empty();
                if (good) values_[*key] = v;
            } else if ((*line)[0] == 't') {
                std::optional<std::string> text = unescape(raw);
                good = text.has_value();
                if (good) values_[*key] = std::move(*text);
            } else {
                good = false;
            }
        }
    }
    if (good) return;
    values_.clear();
    std::filesystem::path aside = file_;
    aside += ".corrupt";
    std::filesystem::rename(file_, aside, ec);
    log_.write("Settings file " + file_.string() + " could not be read" +
               (ec ? std::string(" nor moved aside") : "; moved to " + aside.string()) +
               "; starting with empty settings");
}

void Settings::save() {
    std::string out(header);
    out += '\n';
    for (const auto& [key, value] : values_) {
        out += std::holds_alternative<std::int32_t>(value) ? "i\t" : "t\t";
        escape(out, key);
        out += '\t';
        if (const auto* i = std::get_if<std::int32_t>(&value))
            out += std::to_string(*i);
        else
            escape(out, std::get<std::string>(value));
        out += '\n';
    }
    saved_ = writeFileAtomically(file_, out, beforeRename_);
    if (!saved_) log_.write("Settings could not be saved to " + file_.string());
}

bool Settings::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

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

void Settings::setInt(std::string_view key, std::int32_t value) {
    values_.insert_or_assign(std::string(key), value);
    save();
}

void Settings::setText(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
    save();
}

void Settings::remove(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    save();
}

}  // namespace platform

#include "uci_command.hpp"

#include <charconv>

#include "common/quote.hpp"

namespace varnel::uci {
namespace {

using common::quotedInput;

// Largest depth accepted by "go depth" and "go perft"; deeper searches would never finish.
constexpr int MaxDepth = 64;

std::optional<int> parseCount(std::string_view text, int min) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > MaxDepth)
        return std::nullopt;
    return value;
}

std::string join(const std::vector<std::string_view>& words, size_t first, size_t last) {
    std::string text;
    for (size_t i = first; i < last; ++i) {
        if (!text.empty()) text += ' ';
        text += words[i];
    }
    return text;
}

UciCommand malformed(std::string error) {
    UciCommand command;
    command.kind = CommandKind::Malformed;
    command.error = std::move(error);
    return command;
}

// position startpos|fen <fields...> [moves <move>...]
UciCommand parsePosition(const std::vector<std::string_view>& words) {
    UciCommand command;
    command.kind = CommandKind::Position;
    size_t i = 1;
    if (i < words.size() && words[i] == "startpos") {
        ++i;
    } else if (i < words.size() && words[i] == "fen") {
        size_t start = ++i;
        while (i < words.size() && words[i] != "moves") ++i;
        if (i == start) return malformed("position fen: no FEN given");
        command.fen = join(words, start, i);
    } else {
        return malformed("position: expected startpos or fen");
    }
    if (i < words.size()) {
        if (words[i] != "moves") return malformed("position: unexpected " + quotedInput(words[i]));
        for (++i; i < words.size(); ++i) command.moves.emplace_back(words[i]);
    }
    return command;
}

// go [depth N] [perft N] [other search limits, which this engine does not use]
UciCommand parseGo(const std::vector<std::string_view>& words) {
    UciCommand command;
    command.kind = CommandKind::Go;
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i] != "depth" && words[i] != "perft") continue;
        if (i + 1 >= words.size())
            return malformed("go " + std::string(words[i]) + ": number missing");
        // A search needs at least the root move's own ply; perft 0 counts the position itself.
        const int min = words[i] == "depth" ? 1 : 0;
        std::optional<int> count = parseCount(words[i + 1], min);
        if (!count) {
            return malformed("go " + std::string(words[i]) + ": expected a number from " +
                             std::to_string(min) + " to 64");
        }
        (words[i] == "depth" ? command.depth : command.perft) = count;
        ++i;
    }
    return command;
}

// setoption name <words...> [value <words...>]
UciCommand parseSetOption(const std::vector<std::string_view>& words) {
    if (words.size() < 3 || words[1] != "name") return malformed("setoption: expected 'name'");
    size_t valueAt = 2;
    while (valueAt < words.size() && words[valueAt] != "value") ++valueAt;
    UciCommand command;
    command.kind = CommandKind::SetOption;
    command.optionName = join(words, 2, valueAt);
    if (command.optionName.empty()) return malformed("setoption: empty name");
    if (valueAt < words.size()) command.optionValue = join(words, valueAt + 1, words.size());
    return command;
}

}  // namespace

std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

UciCommand parseUciCommand(std::string_view line) {
    std::vector<std::string_view> words = splitWords(line);
    UciCommand command;
    if (words.empty()) return command;
    std::string_view name = words[0];
    if (name == "uci")
        command.kind = CommandKind::Uci;
    else if (name == "isready")
        command.kind = CommandKind::IsReady;
    else if (name == "ucinewgame")
        command.kind = CommandKind::UciNewGame;
    else if (name == "stop")
        command.kind = CommandKind::Stop;
    else if (name == "quit")
        command.kind = CommandKind::Quit;
    else if (name == "position")
        return parsePosition(words);
    else if (name == "go")
        return parseGo(words);
    else if (name == "setoption")
        return parseSetOption(words);
    else {
        command.kind = CommandKind::Unknown;
        command.error = "unknown command " + quotedInput(name);
    }
    return command;
}

}  // namespace varnel::uci

/*
 * Turns a local match into seven lines of text and reads such text back. The writer replaces line
 * breaks in names with spaces, so the reader can rely on the line count. The reader checks the
 * count and version line first, then the number ranges, then the length of each move, and gives up
 * at the first failure with a reason in `problem`. Whether the moves are legal is not tested here.
 */
#include "game/match/KeptMatch.h"

#include <charconv>

namespace varnel::game {

namespace {

// Compared as a whole, so changing it makes every text stored under the old line unreadable.
constexpr std::string_view kVersionLine = "varnel kept match 1";

// Empty parts are kept, so an empty name still fills its line, and empty text gives one empty
// part. The parts point into `text`, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::optional<int> NumberIn(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole line: "2" reads, while "", "2x" and " 2" do not.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// A name stays on its line.
std::string OneLine(std::string name) {
    for (char& c : name) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return name;
}

}  // namespace

std::string WriteKeptMatch(const KeptMatch& match) {
    std::string moves;
    // With no moves the text ends in a line break, which Split reads back as an empty seventh
    // line.
    for (const std::string& move : match.moves) moves += (moves.empty() ? "" : " ") + move;
    return std::string(kVersionLine) + "\n" + std::to_string(match.mode) + "\n" +
           std::to_string(match.playerSide) + "\n" + std::to_string(match.difficulty) + "\n" +
           OneLine(match.names[0]) + "\n" + OneLine(match.names[1]) + "\n" + moves;
}

std::optional<KeptMatch> ReadKeptMatch(std::string_view text, std::string& problem) {
    const auto lines = Split(text, '\n');
    if (lines.size() != 7 || lines[0] != kVersionLine) {
        problem = "not a kept match of this version";
        return std::nullopt;
    }
    const auto mode = NumberIn(lines[1], 0, 1);
    const auto side = NumberIn(lines[2], 0, 1);
    const auto difficulty = NumberIn(lines[3], 0, 3);
    if (!mode || !side || !difficulty) {
        problem = "a mode, side or difficulty out of range";
        return std::nullopt;
    }
    KeptMatch match;
    match.mode = *mode;
    match.playerSide = *side;
    match.difficulty = *difficulty;
    match.names = {std::string(lines[4]), std::string(lines[5])};
    // Without this test, a match kept before its first move would yield one empty move and be
    // refused for its length.
    if (!lines[6].empty()) {
        for (std::string_view move : Split(lines[6], ' ')) {
            if (move.size() != 4 && move.size() != 5) {
                problem = "a move that is not coordinate text";
                return std::nullopt;
            }
            match.moves.emplace_back(move);
        }
    }
    return match;
}

}  // namespace varnel::game

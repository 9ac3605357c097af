#include "game/match/WatchedGame.h"

#include <algorithm>
#include <optional>

#include "chess/notation/ktNotation.h"

namespace varnel::game {

namespace {

bool IsTagLine(std::string_view line) {
    const auto start = line.find_first_not_of(" \t");
    return start != std::string_view::npos && line[start] == '[';
}

// The games of the text: a game starts at its first tag line after the movetext of the one
// before (text without tags is one game).
std::vector<std::string_view> SplitGames(std::string_view text) {
    std::vector<std::string_view> games;
    std::size_t start = 0;
    bool movetextSeen = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        if (IsTagLine(line) && movetextSeen) {
            games.push_back(text.substr(start, at - start));
            start = at;
            movetextSeen = false;
        } else if (!IsTagLine(line) && line.find_first_not_of(" \t\r") != std::string_view::npos) {
            movetextSeen = true;
        }
        at = end + 1;
    }
    if (start < text.size()) games.push_back(text.substr(start));
    return games;
}

// The value of tag `name` ("White") in a game's tag lines, its escapes undone; none when absent.
std::optional<std::string> TagValue(std::string_view game, std::string_view name) {
    std::string opening = "[";
    opening.append(name).append(" \"");
    for (std::size_t at = game.find(opening); at != std::string_view::npos;
         at = game.find(opening, at + 1)) {
        if (at != 0 && game[at - 1] != '\n') continue;
        std::string value;
        for (std::size_t i = at + opening.size(); i < game.size() && game[i] != '\n'; ++i) {
            if (game[i] == '"') return value;
            if (game[i] == '\\' && i + 1 < game.size()) ++i;
            value.push_back(game[i]);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

WatchedGame ReadWatchedGame(std::string_view text, int number) {
    WatchedGame watched;
    const auto games = SplitGames(text);
    if (games.empty()) return watched;
    if (number < 1 || number > static_cast<int>(games.size())) {
        watched.problem = "The text holds " + std::to_string(games.size()) + " games, not game " +
                          std::to_string(number);
        return watched;
    }
    const std::string_view game = games[static_cast<std::size_t>(number - 1)];
    ktNotation notation;
    // The table starts every game from the start position.
    notation.Read(game, {.setUp = false});
    watched.moves = notation.moves;
    watched.problem = notation.readProblem;
    const std::array<const char*, 2> sides{"White", "Black"};
    for (std::size_t side = 0; side < 2; ++side) {
        if (auto name = TagValue(game, sides[side]); name && !name->empty())
            watched.names[side] = *name;
    }
    if (auto result = TagValue(game, "Result")) watched.result = *result;
    return watched;
}

}  // namespace varnel::game

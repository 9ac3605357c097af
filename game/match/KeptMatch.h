#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::game {

// A local match kept in the settings when the program quits or goes to the background, so that
// the next start can go on with it: the mode (0 one player, 1 two players), the side the player
// plays against the computer, the difficulty, the two names, and the moves as coordinate text
// ("e2e4", "a7a8n" with the piece chosen on promotion).
struct KeptMatch {
    int mode = 0;
    int playerSide = 0;
    int difficulty = 2;
    std::array<std::string, 2> names;
    std::vector<std::string> moves;
};

// The stored form: a version line, then one line per field, the moves on the last.
std::string WriteKeptMatch(const KeptMatch& match);
// The match of a stored form, or nothing (with `problem` saying why) when it does not read:
// edited, cut short or written by another version. The moves are checked when played.
std::optional<KeptMatch> ReadKeptMatch(std::string_view text, std::string& problem);

}  // namespace varnel::game

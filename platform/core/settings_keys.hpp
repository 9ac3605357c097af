// The names the game keeps its settings under in the settings store, in one table, so that the
// menu, the match and the online session never spell one key two ways.
#pragma once

#include <string_view>

namespace platform::settings_keys {

inline constexpr std::string_view kHasConsent = "HasConsent";    // present once terms are accepted
inline constexpr std::string_view kPlayer1Name = "Player1Name";  // text; absent for no name
inline constexpr std::string_view kPlayer2Name = "Player2Name";  // text; absent for no name
inline constexpr std::string_view kDifficulty = "Difficulty";    // the computer's level, 0 to 3
inline constexpr std::string_view kAudioOn = "AudioOn";          // 1 for sound, 0 for silence
// One player: the colour chosen, 0 white, 1 black, 2 random.
inline constexpr std::string_view kPlayerColour = "PlayerColour";
// A local match left by quitting or pausing, to continue on the next start (KeptMatch's form).
inline constexpr std::string_view kKeptMatch = "KeptMatch";

}  // namespace platform::settings_keys

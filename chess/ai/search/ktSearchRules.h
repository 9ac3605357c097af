#pragma once

#include <cstdint>

/// What a search values. Difficulty: the game's own search, the plain minimax of the evaluation,
/// where a mate shows only as the king's capture. Chess: mates by their distance, repetitions as
/// draws, for the searches a chess GUI runs under its limits (see ktFastSearch).
enum class ktSearchRules : std::uint8_t { Difficulty, Chess };

/// Under the chess rules, the value of taking the king at the root; each ply on the way costs 1.
constexpr std::int32_t ktMateValue = 1'000'000'000;
/// Values this far from ktMateValue or nearer are mates (no search line is this long).
constexpr std::int32_t ktMateRange = 1000;
/// Whether value is a mate under the chess rules, for either side.
constexpr bool ktIsMateValue(std::int32_t value) {
    return value > ktMateValue - ktMateRange || value < -(ktMateValue - ktMateRange);
}

/// A value as seen from a position plies further along the search line: a mate comes that much
/// sooner (plies may be negative, looking back); other values stay as they are.
constexpr std::int32_t ktValueFrom(std::int32_t value, int plies) {
    if (!ktIsMateValue(value)) return value;
    return value > 0 ? value + plies : value - plies;
}

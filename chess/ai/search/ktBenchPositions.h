#pragma once

#include <span>

// A fixed suite of 20 positions (openings, middlegames, endgames) on which the search is timed
// and fingerprinted: the search benchmark and varnel-uci's bench command both use it.

enum class ktBenchPhase { Opening, Middlegame, Endgame };

struct ktBenchPosition {
    ktBenchPhase phase;
    const char* fen;
};

/// The suite, in a fixed order.
std::span<const ktBenchPosition> ktBenchPositions();

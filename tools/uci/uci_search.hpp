#pragma once
// One "go" of the UCI front end, run on the session's worker thread: the computer opponent's
// own search for a plain "go", or iterative deepening under the GUI's limits (where mates count
// by their distance and repetitions are draws), with the info lines a GUI shows and the bestmove
// at the end.

#include <atomic>
#include <chrono>
#include <functional>
#include <string_view>

#include "chess/ai/search/ktTranspositionTable.h"
#include "chess/logic/ktBoard.h"
#include "tools/uci/uci_command.hpp"

namespace varnel::uci {

using Reply = std::function<void(std::string_view line)>;
using Clock = std::chrono::steady_clock;

// The options a search runs with, fixed for its whole length.
struct SearchSettings {
    int difficulty = 3;  // a plain "go": 1 to 4 plies below each root move, 5 near the end
    int threads = 1;
    bool showRootValues = false;  // list every root move's value after the search
    int multiPv = 1;              // lines reported at each depth, best first
    int moveOverheadMs = 5;       // time kept back from a deadline for sending the move
};

// What the input thread tells a running search.
struct SearchControl {
    std::atomic<bool> stop{false};          // end now and send the bestmove
    std::atomic<bool> pondering{false};     // limits wait for "ponderhit"
    std::atomic<Clock::rep> limitsFrom{0};  // when the time limits began to count
};

/// Searches board as limits say and sends info lines and finally "bestmove" through reply.
/// Returns once the bestmove is sent: in "go infinite" and "go ponder" not before control.stop
/// (or, when pondering, "ponderhit" and the limits) ends it.
/// table is the transposition table, kept from search to search (only this search uses it).
void runGo(const ktBoard& board, const GoLimits& limits, const SearchSettings& settings,
           SearchControl& control, ktTranspositionTable& table, const Reply& reply);

}  // namespace varnel::uci

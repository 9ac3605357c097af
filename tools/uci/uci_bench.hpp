#pragma once
// The bench command: the search's fingerprint. A fixed-depth search of every position of the
// benchmark suite on one thread; the total node count changes exactly when the search's
// behaviour does, so a change meant to keep the search as it is must keep the count.

#include <atomic>

#include "tools/uci/uci_search.hpp"

namespace varnel::uci {

/// The depth of a plain "bench" (plies, the root move's own included).
constexpr int kBenchDepth = 5;

/// Searches each position at depth and replies one line per position and a total line with
/// the nodes and nodes per second; a raised stop ends it early with a line saying so.
void runBench(int depth, const std::atomic<bool>& stop, const Reply& reply);

}  // namespace varnel::uci

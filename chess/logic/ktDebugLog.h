#pragma once

#include <functional>
#include <string_view>

// The rules' diagnostic lines (the board dump). They go to standard error until the program
// routes them elsewhere, for instance into the engine layer's log. Set the sink at start-up,
// before any search thread runs.
using ktDebugLogSink = std::function<void(std::string_view line)>;

/// Writes one diagnostic text to the current sink.
void ktDebugLog(std::string_view line);
/// Replaces the sink; an empty function restores standard error.
void ktSetDebugLogSink(ktDebugLogSink sink);

/*
 * Keeps one process-wide sink, built on first use, so that even static initialisers elsewhere can
 * log or replace it.
 */
#include "chess/logic/ktDebugLog.h"

#include <iostream>
#include <utility>

namespace {
ktDebugLogSink& sink() {
    static ktDebugLogSink current;
    return current;
}
}  // namespace

void ktDebugLog(std::string_view line) {
    if (sink()) {
        sink()(line);
    } else {
        std::cerr << line << '\n';
    }
}

void ktSetDebugLogSink(ktDebugLogSink newSink) {
    sink() = std::move(newSink);
}

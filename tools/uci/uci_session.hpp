#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "chess/ai/search/ktSearchDepths.h"
#include "chess/logic/ktBoard.h"
#include "tools/uci/uci_command.hpp"

namespace varnel::uci {

// One conversation with a chess GUI: holds the position and the options, runs searches on a
// thread of their own so that "stop" and "isready" are answered at once, and writes every reply
// line through one sink, whole lines at a time. Only "stop" and "quit" cut a search short; other
// commands wait for it to report.
class UciSession {
  public:
    using Output = std::function<void(std::string_view line)>;

    /// Replies go to output, one call per line without its line break (from two threads,
    /// never at the same time).
    explicit UciSession(Output output);
    ~UciSession();
    UciSession(const UciSession&) = delete;
    UciSession& operator=(const UciSession&) = delete;

    /// Handles one input line; returns false once "quit" was read.
    bool handleLine(std::string_view line);
    /// Waits until a running search has written its bestmove.
    void waitForSearch();

  private:
    void reply(std::string_view line);
    void handleUci();
    void handlePosition(const UciCommand& command);
    void handleGo(const UciCommand& command);
    void handleSetOption(const UciCommand& command);
    void stopSearch();
    void search(ktBoard board, ktSearchDepths depths, int reportedDepth);

    Output output_;
    std::mutex outputMutex_;
    ktBoard board_;
    int difficulty_ = 3;
    int threads_;
    bool showRootValues_ = false;
    std::thread search_;
    std::atomic<bool> stop_{false};
};

}  // namespace varnel::uci

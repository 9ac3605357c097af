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
#include "tools/uci/uci_command.h"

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
    bool HandleLine(std::string_view line);
    /// Waits until a running search has written its bestmove.
    void WaitForSearch();

  private:
    void Reply(std::string_view line);
    void HandleUci();
    void HandlePosition(const UciCommand& command);
    void HandleGo(const UciCommand& command);
    void HandleSetOption(const UciCommand& command);
    void StopSearch();
    void Search(ktBoard board, ktSearchDepths depths, int reportedDepth);

    Output _output;
    std::mutex _outputMutex;
    ktBoard _board;
    int _difficulty = 3;
    int _threads;
    bool _showRootValues = false;
    std::thread _search;
    std::atomic<bool> _stop{false};
};

}  // namespace varnel::uci

#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "chess/logic/ktBoard.h"
#include "tools/uci/uci_command.hpp"
#include "tools/uci/uci_search.hpp"

namespace varnel::uci {

// One conversation with a chess GUI. Input is read on the caller's thread and never waits for a
// search: searches, "go perft" and "bench" run one at a time on a worker thread, "isready" is
// answered at once, and a command that needs the position or starts another job ("position",
// "ucinewgame", "go", "bench") first stops the running one, as "stop" would, so its bestmove
// comes first. An option set during a job is checked at once and takes effect when the job is
// over, once, with the last value given. Every reply goes through one sink, a whole line at a
// time. The transposition table is made at the first search or when Hash is set.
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
    /// Stops a running job as "stop" would and waits until it has reported: for "quit" and the
    /// end of the input.
    void stopJob();
    /// Waits until a running job has finished by itself (tests use it).
    void waitForJob();

    /// Threads a search may use by default: the cores this process may run on.
    static int defaultThreads();
    /// The most threads allowed: the cores, and what the memory holds.
    static int maxThreads();
    /// The largest Hash in megabytes: half the machine's memory, as a power of two (the table
    /// takes the largest power of two that fits in what it is given).
    static int maxHash();

  private:
    void reply(std::string_view line);
    void handleUci();
    void handlePosition(const UciCommand& command);
    void handleGo(const UciCommand& command);
    void handleSetOption(const UciCommand& command);
    // What a setoption changes, checked now (an error is replied, and none returned).
    std::function<void()> optionChange(const UciCommand& command);
    void resizeTable(int megabytes);
    // The table, made at its first use.
    ktTranspositionTable& table();
    void handleBench(const UciCommand& command);
    void startJob(std::function<void()> job);
    bool jobRunning();
    void joinJob();

    Output output_;
    std::mutex outputMutex_;
    ktBoard board_;
    SearchSettings settings_;
    int hashMegabytes_;                          // the table's size, made or not
    std::optional<ktTranspositionTable> table_;  // none before its first use
    // Options set during the job by lower-case name, each with the change of its last value.
    std::vector<std::pair<std::string, std::function<void()>>> pendingOptions_;
    bool perftEachPromotion_ = false;
    bool debug_ = false;
    SearchControl control_;
    std::atomic<bool> jobDone_{true};
    std::thread worker_;
};

}  // namespace varnel::uci

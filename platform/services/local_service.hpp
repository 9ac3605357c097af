// varnel-services run as a child process of the game, for online play on one machine with no
// set-up: started from beside the game's own program on the loopback address, kept in memory,
// ended when the game ends (also when the game dies: the child is told by the system).
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace platform::services {

class LocalService {
  public:
    // The outcome of a start.
    enum class Started {
        Running,    // the child serves on the address
        PortTaken,  // the port is held by another program (another window's child, perhaps)
        Failed,     // no program to start, or it ended without saying why
    };

    // Starts `program` listening on `host`:`port` (HTTP) and `port` + 1 (relay); port 0 picks
    // free ports, as tests do. Call it on the thread that lives as long as the child should
    // (the game's main thread): the system ends the child when that thread ends.
    static std::unique_ptr<LocalService> spawn(const std::string& program, const std::string& host,
                                               int port, std::string& message);
    // Waits at most `wait` for the child to say that it serves (any thread); unless it does,
    // the child is ended. `message` says what it said.
    Started waitUntilServing(std::chrono::milliseconds wait, std::string& message);
    // spawn, then waitUntilServing; null unless it serves.
    static std::unique_ptr<LocalService> start(const std::string& program, const std::string& host,
                                               int port, std::chrono::milliseconds wait,
                                               Started& outcome, std::string& message);
    // Asks the child to stop and waits for it (bounded).
    ~LocalService();
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    // The address the child serves, http://HOST:PORT (https:// when it speaks TLS), once it
    // serves.
    const std::string& address() const { return address_; }
    int httpPort() const { return httpPort_; }
    int processId() const { return pid_; }

    // The program varnel-services beside the running program, or "" when there is none.
    static std::string besideThisProgram();

  private:
    LocalService(int pid, int out, int err) : pid_(pid), out_(out), err_(err) {}
    void closePipes();
    // Stops the child (bounded) unless it has been stopped.
    void end();

    int pid_;
    int out_;  // the child's output, read until it says that it serves
    int err_;
    std::string address_;
    int httpPort_ = 0;
};

}  // namespace platform::services

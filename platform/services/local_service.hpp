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

    // Starts `program` listening on `host`:`port` (HTTP) and `port` + 1 (relay), and waits at
    // most `wait` for it to say that it serves. Port 0 picks free ports, as tests do.
    static std::unique_ptr<LocalService> start(const std::string& program, const std::string& host,
                                               int port, std::chrono::milliseconds wait,
                                               Started& outcome, std::string& message);
    // Asks the child to stop and waits for it (bounded).
    ~LocalService();
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    // The address the child serves, http://HOST:PORT.
    const std::string& address() const { return address_; }
    int httpPort() const { return httpPort_; }
    int processId() const { return pid_; }

    // The program varnel-services beside the running program, or "" when there is none.
    static std::string besideThisProgram();

  private:
    LocalService(int pid, std::string address, int httpPort)
        : pid_(pid), address_(std::move(address)), httpPort_(httpPort) {}
    int pid_;
    std::string address_;
    int httpPort_;
};

}  // namespace platform::services

// A private redis-server for a test: on a free loopback port, nothing saved to disk, stopped
// when the object goes.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "server/core/store.hpp"

namespace services::testing {

class RedisProcess {
  public:
    // The running server, or null when redis-server is not installed. Throws when it is
    // installed but does not come up.
    static std::unique_ptr<RedisProcess> start();
    ~RedisProcess();

    int port() const { return port_; }
    // A new store on this server.
    std::unique_ptr<Store> connect() const;
    // Freezes and thaws the server, as a stalled machine would.
    void pause() const;
    void resume() const;
    // Kills the server and starts an empty one on the same port; false if it does not come up.
    bool restart();

  private:
    RedisProcess(pid_t pid, int port) : pid_(pid), port_(port) {}
    pid_t pid_;
    int port_;
};

}  // namespace services::testing

#include "tests/server/redis_process.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <asio.hpp>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/core/redis_store.hpp"

extern char** environ;

namespace services::testing {
namespace {

std::string findRedisServer() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/usr/sbin"}) {
        const std::string path = std::string(dir) + "/redis-server";
        if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return {};
}

int freePort() {
    asio::io_context io;
    asio::ip::tcp::acceptor a(io, {asio::ip::make_address("127.0.0.1"), 0});
    return a.local_endpoint().port();
}

}  // namespace

std::unique_ptr<RedisProcess> RedisProcess::start() {
    const std::string server = findRedisServer();
    if (server.empty()) return nullptr;
    const int port = freePort();
    const std::string portText = std::to_string(port);
    std::vector<std::string> args = {server,      "--port", portText,       "--bind", "127.0.0.1",
                                     "--save",    "",       "--appendonly", "no",     "--logfile",
                                     "/dev/null", "--dir",  "/tmp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, server.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + server);
    std::unique_ptr<RedisProcess> process(new RedisProcess(pid, port));
    // Up when it accepts a store's connections; bounded, as a broken install must not hang.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        try {
            process->connect();
            return process;
        } catch (const std::runtime_error&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    throw std::runtime_error("redis-server did not come up on port " + portText);
}

RedisProcess::~RedisProcess() {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

std::unique_ptr<Store> RedisProcess::connect() const {
    return std::make_unique<RedisStore>("127.0.0.1", port_);
}

}  // namespace services::testing

#include "tests/server/redis_process.hpp"

#include <fcntl.h>
#include <hiredis/hiredis.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/core/redis_store.hpp"
#include "server/net/asio.hpp"

namespace services::testing {
namespace {

std::string findRedisServer() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/usr/sbin"}) {
        const std::string path = std::string(dir) + "/redis-server";
        if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return {};
}

// Free when asked; another program may take it before redis-server binds it, which start()
// notices and answers with another port.
int freePort() {
    net::io_context io;
    net::ip::tcp::acceptor a(io, {net::ip::make_address("127.0.0.1"), 0});
    return a.local_endpoint().port();
}

// Starts redis-server on `port`. It dies with the test program, even when that is killed, and
// its output goes nowhere, so it never holds the test runner's pipes open.
pid_t spawn(const std::string& server, int port) {
    const std::string portText = std::to_string(port);
    std::vector<std::string> args = {server,      "--port", portText,       "--bind", "127.0.0.1",
                                     "--save",    "",       "--appendonly", "no",     "--logfile",
                                     "/dev/null", "--dir",  "/tmp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("cannot start " + server);
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(1);  // the test ended before prctl took effect
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execv(server.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

// Whether the server on `port` answers and is the process `pid`, not another test's Redis that
// took the port first.
bool answersAs(int port, pid_t pid) {
    const timeval timeout{1, 0};
    redisContext* c = redisConnectWithTimeout("127.0.0.1", port, timeout);
    if (c == nullptr) return false;
    bool mine = false;
    if (c->err == 0) {
        redisSetTimeout(c, timeout);
        if (auto* r = static_cast<redisReply*>(redisCommand(c, "INFO server"))) {
            mine = r->type == REDIS_REPLY_STRING &&
                   std::string(r->str, r->len).find("process_id:" + std::to_string(pid) + "\r") !=
                       std::string::npos;
            freeReplyObject(r);
        }
    }
    redisFree(c);
    return mine;
}

}  // namespace

std::unique_ptr<RedisProcess> RedisProcess::start() {
    const std::string server = findRedisServer();
    if (server.empty()) return nullptr;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int port = freePort();
        const pid_t pid = spawn(server, port);
        std::unique_ptr<RedisProcess> process(new RedisProcess(pid, port));
        // Bounded, as a broken install or a machine at a standstill must not hang the test.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            if (answersAs(port, pid)) return process;
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {  // the port was taken: try another
                process->pid_ = 0;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (process->pid_ != 0) throw std::runtime_error("redis-server did not come up");
    }
    throw std::runtime_error("redis-server found no free port");
}

RedisProcess::~RedisProcess() {
    if (pid_ == 0) return;
    ::kill(pid_, SIGKILL);  // nothing of it is kept, so nothing needs a clean shutdown
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

void RedisProcess::pause() const {
    ::kill(pid_, SIGSTOP);
}

void RedisProcess::resume() const {
    ::kill(pid_, SIGCONT);
}

bool RedisProcess::restart() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = spawn(findRedisServer(), port_);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        if (answersAs(port_, pid_)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::unique_ptr<Store> RedisProcess::connect() const {
    return std::make_unique<RedisStore>("127.0.0.1", port_);
}

}  // namespace services::testing

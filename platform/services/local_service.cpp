/*
 * Runs varnel-services as a child process with its output and errors on pipes, learns from its
 * start-up text where it serves, and ends it within bounded waits. spawn forks and hands the read
 * ends to the object; waitUntilServing then records the address, or ends the child and keeps its
 * error text. A pid_ of 0 and descriptors of -1 mark what is already released, so end and
 * closePipes can run again in the destructor.
 */
#include "platform/services/local_service.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace platform::services {

namespace {

// Reads the child's output until its first line, its end, or the deadline.
std::string FirstLine(int fd, std::chrono::steady_clock::time_point deadline) {
    std::string out;
    while (out.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // A negative timeout would make poll wait without limit, so a passed deadline has to stop
        // here; less than a millisecond left rounds to 0 and stops too.
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[512];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

struct Serving {
    std::string host;
    int port;
    bool secure;
};

// The address in the service's "HTTP on HOST:PORT" (or "HTTPS on") start-up line, if the line
// has one.
std::optional<Serving> ServingAddress(const std::string& line) {
    const bool secure = line.find("HTTPS on ") != std::string::npos;
    const std::string marker = secure ? "HTTPS on " : "HTTP on ";
    const auto at = line.find(marker);
    if (at == std::string::npos) return std::nullopt;
    const auto start = at + marker.size();
    const auto end = line.find_first_of(" ,\r\n", start);
    const std::string address = line.substr(start, end == std::string::npos ? end : end - start);
    // The last colon splits host from port, so a host with colons of its own stays whole:
    // "[::1]:8080" gives "[::1]" and 8080.
    const auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == address.size())
        return std::nullopt;
    int port = 0;
    for (const char c : address.substr(colon + 1)) {
        // Testing the range before each further digit keeps the int from overflowing: 99999 is let
        // through once, and a sixth digit is refused. The check after the loop catches five-digit
        // values such as 70000.
        if (c < '0' || c > '9' || port > 65535) return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port == 0 || port > 65535) return std::nullopt;
    return Serving{address.substr(0, colon), port, secure};
}

// Waits at most `limit` for the child to end; true when it has.
bool Reap(int pid, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
        int status = 0;
        // WNOHANG returns 0 while the child still runs, so this polls every 5 ms; a match also
        // collects the exit status, leaving no zombie.
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

std::string LocalService::besideThisProgram() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "";
    const auto program = self.parent_path() / "varnel-services";
    return std::filesystem::exists(program, error) ? program.string() : "";
}

std::unique_ptr<LocalService> LocalService::spawn(const std::string& program,
                                                  const std::string& host, int port,
                                                  std::string& message) {
    int out[2];
    int err[2];
    // Close-on-exec keeps the pipe ends out of the started program; the dup2 copies made in the
    // child lack the flag and survive execv.
    if (program.empty() || pipe2(out, O_CLOEXEC) != 0) {
        message = program.empty() ? "no varnel-services beside the game" : "no pipe";
        return nullptr;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        message = "no pipe";
        return nullptr;
    }
    const std::string listen = host + ":" + std::to_string(port);
    // Port 7000 puts the relay on 7001, but 0 must stay 0: adding 1 would ask for port 1.
    const std::string relay = host + ":" + std::to_string(port == 0 ? 0 : port + 1);
    std::vector<std::string> args{program, "--listen", listen, "--relay-listen", relay};
    // Built before fork, since a child forked from a threaded process should not allocate. The
    // pointers lead into args, which must stay unchanged until execv.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
#ifdef __linux__
        // The child ends with the game, also when the game is killed (strictly: when the
        // thread that started it ends, which is why spawn runs on the game's main thread).
        prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        // execv returns only on failure; _exit then skips the exit handlers and stream flushing
        // that the child copied from the game.
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent must give up the write ends, or its reads would never see the end of the output
    // when the child ends.
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
        close(out[0]);
        close(err[0]);
        message = "could not start " + program;
        return nullptr;
    }
    return std::unique_ptr<LocalService>(new LocalService(pid, out[0], err[0]));
}

LocalService::Started LocalService::waitUntilServing(std::chrono::milliseconds wait,
                                                     std::string& message) {
    const std::string line = FirstLine(out_, std::chrono::steady_clock::now() + wait);
    if (const auto serving = ServingAddress(line)) {
        closePipes();
        message = line.substr(0, line.find('\n'));
        address_ = (serving->secure ? "https://" : "http://") + serving->host + ":" +
                   std::to_string(serving->port);
        httpPort_ = serving->port;
        return Started::Running;
    }
    // No line: it ended (a port already taken) or is silent; it goes either way.
    end();
    // What the child wrote before it ended is still in the pipe, so its last words can be read
    // after end().
    message = FirstLine(err_, std::chrono::steady_clock::now() + std::chrono::milliseconds(200));
    closePipes();
    if (!message.empty() && message.back() == '\n') message.pop_back();
    return message.find("cannot listen") != std::string::npos ||
                   message.find("in use") != std::string::npos
               ? Started::PortTaken
               : Started::Failed;
}

std::unique_ptr<LocalService> LocalService::start(const std::string& program,
                                                  const std::string& host, int port,
                                                  std::chrono::milliseconds wait, Started& outcome,
                                                  std::string& message) {
    outcome = Started::Failed;
    auto service = spawn(program, host, port, message);
    if (service == nullptr) return nullptr;
    outcome = service->waitUntilServing(wait, message);
    if (outcome != Started::Running) return nullptr;
    return service;
}

void LocalService::closePipes() {
    for (int* fd : {&out_, &err_}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

void LocalService::end() {
    // kill with 0 would signal the game's whole process group, so a child already ended must not
    // get past this.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (!Reap(pid_, std::chrono::seconds(3))) {
        kill(pid_, SIGKILL);
        Reap(pid_, std::chrono::seconds(2));
    }
    pid_ = 0;
}

LocalService::~LocalService() {
    end();
    closePipes();
}

}  // namespace platform::services

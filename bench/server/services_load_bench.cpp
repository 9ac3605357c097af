// Load on varnel-services over loopback: live lobbies kept alive every 15 seconds, relayed games
// sending one move a second each way by default (the client answers each of the host's moves),
// lobby queries, and idle HTTP connections held open beside them. The service runs as its own
// process, on the cores --service-cores names (through taskset) or where the generator runs;
// the generator stays on its caller's cores. Prints relay round-trip and keep-alive latency
// percentiles, the service's CPU and memory, and frames lost: frames missing, repeated or out of
// order, checked by their content (must be 0; the program exits with 1 otherwise).
//
//   varnel-services-load-bench [--lobbies 5000] [--games 2000] [--seconds 30]
//       [--queries-per-second 0] [--idle-connections 0] [--moves-per-second 1]
//       [--generator-threads 4] [--service-cores 0,1] [--services PATH] [--smoke]
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "wire/relay_frames.hpp"

// Main spawns the service, reads its port from the first output line, signs players in and opens
// lobbies and games over HTTP, then plays the games over relay sockets. Three kinds of thread take
// part: short-lived pools for the HTTP setup, one keep-alive thread, and one network thread that
// runs the handlers of every Peer. Main posts each move to that network thread, where the client's
// peer echoes it and the host's peer records the time taken. Counters are atomic; the samples are
// printed only after the network thread has been joined.
extern char** environ;

namespace {

using nlohmann::json;
using Steady = std::chrono::steady_clock;
using wire::Frame;
using wire::FrameType;

struct Options {
    int lobbies = 5000;
    int games = 2000;
    int seconds = 30;
    int queriesPerSecond = 0;
    int idleConnections = 0;
    int movesPerSecond = 1;    // by each game's host, each answered by its client
    int generatorThreads = 4;  // event loops driving the relay peers
    std::string serviceCores;  // empty: the generator's
    bool smoke = false;
    std::string services = "build/release/bin/varnel-services";
};

constexpr const char* Usage =
    "usage: varnel-services-load-bench [--lobbies N] [--games N] [--seconds N]\n"
    "    [--queries-per-second N] [--idle-connections N] [--moves-per-second N]\n"
    "    [--generator-threads N] [--service-cores LIST] [--services PATH] [--smoke]\n";

// Whether `program --help` mentions `flag` (older builds lack the connection caps).
bool knowsFlag(const std::string& program, const std::string& flag) {
    FILE* help = popen(("'" + program + "' --help").c_str(), "r");
    if (help == nullptr) return false;
    std::string text;
    char chunk[4096];
    for (std::size_t n; (n = fread(chunk, 1, sizeof chunk, help)) > 0;) text.append(chunk, n);
    pclose(help);
    return text.find(flag) != std::string::npos;
}

// Two hex digits make one byte: "0aff" gives the bytes 0x0a and 0xff. An odd last digit is
// ignored, and a pair that does not start with a number makes std::stoi throw.
std::string fromHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The service process, started with the generator's limits raised (all load comes from one
// address).
// The running service, ended by the terminate handler too: an uncaught failure in any thread
// must not leave it running (it would keep the caller's output open and outlive the run).
pid_t gServicePid = 0;

struct ServiceProcess {
    pid_t pid = 0;  // taskset runs the service in its own place: the same process
    int httpPort = 0;
    FILE* output = nullptr;

    ServiceProcess(const std::string& program, const std::string& cores) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) throw std::runtime_error("pipe");
        std::vector<std::string> args;
        if (!cores.empty()) args = {"/usr/bin/taskset", "-c", cores};
        args.push_back(program);
        for (const char* a : {"--listen", "127.0.0.1:0", "--relay-listen", "127.0.0.1:0",
                              "--requests-per-minute-address", "100000000",
                              "--requests-per-minute-player", "100000", "--http-threads", "8"})
            args.emplace_back(a);
        // All the load comes from one address, and idle connections are meant to stay.
        if (knowsFlag(program, "--max-connections-per-address"))
            for (const char* a :
                 {"--max-connections", "1000000", "--max-connections-per-address", "1000000",
                  "--relay-max-per-address", "1000000", "--idle-timeout", "3600"})
                args.emplace_back(a);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) throw std::runtime_error("cannot start " + program);
        gServicePid = pid;
        close(pipeFds[1]);
        output = fdopen(pipeFds[0], "r");
        char line[512];
        if (fgets(line, sizeof line, output) == nullptr)
            throw std::runtime_error("the service said nothing");
        const std::string text = line;
        const auto at = text.find("HTTP on 127.0.0.1:");
        if (at == std::string::npos) throw std::runtime_error("unexpected first line: " + text);
        httpPort = std::stoi(text.substr(at + 18));
    }
    ~ServiceProcess() {
        gServicePid = 0;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        if (output != nullptr) fclose(output);
    }
    // User plus system CPU seconds so far.
    double cpuSeconds() const {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::istringstream fields(all.substr(all.rfind(')') + 2));
        std::string skip;
        for (int i = 0; i < 11; ++i) fields >> skip;
        double user = 0, system = 0;
        fields >> user >> system;
        return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    // A field of /proc/PID/status in MiB (VmRSS, VmHWM).
    double memoryMiB(const std::string& field) const {
        std::ifstream in("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind(field + ":", 0) == 0)
                return std::stod(line.substr(field.size() + 1)) / 1024.0;
        return 0;
    }
};

// One thread's HTTP connection to the service.
struct Api {
    // Separates a request that got no answer, where r holds no response to read, from one answered
    // with another status than 200.
    static std::string why(const httplib::Result& r) {
        if (!r) return httplib::to_string(r.error());
        return "HTTP " + std::to_string(r->status) + " " + r->body;
    }
    explicit Api(int port) : http("127.0.0.1", port) { http.set_read_timeout(10); }
    // An empty token leaves the Authorization header out, as the anonymous sign-in needs. Anything
    // but a 200 throws; on a pool or keep-alive thread nothing catches that, so the terminate
    // handler ends the whole run.
    json post(const std::string& path, const std::string& token, const json& body) {
        httplib::Headers h;
        if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
        auto r = http.Post(path, h, body.dump(), "application/json");
        if (!r || r->status != 200) throw std::runtime_error("POST " + path + " failed: " + why(r));
        return json::parse(r->body);
    }
    json get(const std::string& path, const std::string& token) {
        auto r = http.Get(path, {{"Authorization", "Bearer " + token}});
        if (!r || r->status != 200) throw std::runtime_error("GET " + path + " failed: " + why(r));
        return json::parse(r->body);
    }
    httplib::Client http;
};

struct Host {
    std::string token;
    std::string lobbyId;
};

// Runs `work(i)` for i in [0, n) on `threads` threads, each with its own Api.
template <class Work>
void parallel(int n, int threads, int port, Work work) {
    // Handing out indexes from one counter gives each to exactly one thread, so work may write to
    // element i of a presized vector without a lock.
    std::atomic<int> next = 0;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            Api api(port);
            // With n = 3 and 8 threads, the values 0 to 2 are worked on and 3 to 10 each end one
            // thread.
            for (int i; (i = next++) < n;) work(api, i);
        });
    for (auto& t : pool) t.join();
}

// A relay peer driven by the generator's io_context.
struct Peer : std::enable_shared_from_this<Peer> {
    Peer(asio::io_context& io, std::string data, std::string placeKey, int relayPort)
        : socket(io), connectionData(std::move(data)), key(std::move(placeKey)), port(relayPort) {}
    asio::ip::tcp::socket socket;
    std::string connectionData, key;
    int port;
    std::string input;
    std::array<char, 4096> chunk{};
    std::deque<std::string> output;
    bool writing = false, welcomed = false;
    std::uint64_t sent = 0, received = 0;
    // Moves are numbered 1, 2, ... in their payload: the next number expected, and how many
    // arrived other than in turn (a gap, a repeat, a frame out of order).
    std::uint64_t expected = 1;
    long outOfTurn = 0;
    // Checks the move number that starts `payload`.
    void checkTurn(const std::string& payload) {
        const std::uint64_t move = std::stoull(payload);
        if (move != expected) ++outOfTurn;
        expected = std::max(expected, move + 1);
    }
    std::function<void(Peer&, const Frame&)> onData;

    // Only begins the connect; nothing further happens until the io_context runs. The handlers
    // hold a shared pointer, which keeps the peer alive while an operation is pending.
    void start() {
        socket.async_connect(
            {asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)},
            [self = shared_from_this()](std::error_code ec) {
                if (ec) throw std::runtime_error("relay connect failed");
                // Sends small frames at once; otherwise Nagle's algorithm could hold them back and
                // add its delay to the round trips.
                self->socket.set_option(asio::ip::tcp::no_delay(true));
                self->read();
            });
    }
    void read() {
        socket.async_read_some(
            asio::buffer(chunk), [self = shared_from_this()](std::error_code ec, std::size_t n) {
                // An error or a closed connection ends the read chain quietly. Replies that then
                // never come show up in the count of lost frames.
                if (ec) return;
                self->input.append(self->chunk.data(), n);
                std::size_t offset = 0;
                const std::uint64_t before = self->received;
                // TCP keeps no frame boundaries: one read may bring several frames or part of one.
                // Whole frames are handled in turn, and a partial one stays in input until the
                // next read completes it.
                for (;;) {
                    Frame f;
                    std::size_t used = 0;
                    if (wire::decode(std::string_view(self->input).substr(offset), 1 << 16, f,
                                     used) != wire::DecodeStatus::Ok)
                        break;
                    offset += used;
                    self->onFrame(f);
                }
                self->input.erase(0, offset);
                // One Ack covers the batch: if received was 4 and frames 5, 6 and 7 arrive
                // together, a single Ack with 7 goes out. Reads without a sequenced frame send
                // none.
                if (self->received != before)
                    self->write(wire::encode({FrameType::Ack, self->received, 0, false, {}}));
                self->read();
            });
    }
    // Answers the handshake and pings for both kinds of peer. The Hello carries the connection
    // data followed by a proof computed from the key and the challenge's bytes, so the key itself
    // is not sent.
    void onFrame(const Frame& f) {
        if (f.type == FrameType::Challenge)
            write(wire::encode(
                {FrameType::Hello, 0, 0, false, connectionData + wire::relayProof(key, f.bytes)}));
        else if (f.type == FrameType::Welcome)
            welcomed = true;
        else if (f.type == FrameType::Ping)
            write(wire::encode({FrameType::Ping, 0, 0, false, {}}));
        // Frames without a sequence number must not reach the assignment below, or they would
        // overwrite the position that the next Ack reports.
        if (!wire::isSequenced(f.type)) return;
        received = f.seq;
        if (f.type == FrameType::Data && onData) onData(*this, f);
    }
    // Data frames are numbered from 1, since the counter is raised before use. Call it on the
    // network thread once that runs, because the queue and counters have no lock.
    void send(std::uint32_t to, std::string payload) {
        write(wire::encode({FrameType::Data, ++sent, to, false, std::move(payload)}));
    }
    // asio allows one async_write at a time on a socket, as overlapping ones could mix their
    // bytes. While one is under way the frame is only queued, and flush picks it up later.
    void write(std::string bytes) {
        output.push_back(std::move(bytes));
        if (!writing) flush();
    }
    void flush() {
        if (output.empty()) {
            writing = false;
            return;
        }
        writing = true;
        asio::async_write(socket, asio::buffer(output.front()),
                          [self = shared_from_this()](std::error_code ec, std::size_t) {
                              if (ec) return;
                              // Popped only now, because the write was reading from this string
                              // until it completed.
                              self->output.pop_front();
                              self->flush();
                          });
    }
};

// Takes a copy because it sorts. With 10 samples, p = 0.5 picks index 5, the sixth smallest; p =
// 1.0 would give index 10 and is held to 9, the largest. No samples give 0.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * v.size()))];
}

}  // namespace

int main(int argc, char** argv) {
    std::set_terminate([] {
        if (gServicePid > 0) kill(gServicePid, SIGTERM);
        if (const auto failure = std::current_exception()) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                std::cerr << "varnel-services-load-bench: " << e.what() << "\n";
            } catch (...) {
            }
        }
        std::_Exit(1);
    });
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--lobbies")
            o.lobbies = std::stoi(value());
        else if (a == "--games")
            o.games = std::stoi(value());
        else if (a == "--seconds")
            o.seconds = std::stoi(value());
        else if (a == "--queries-per-second")
            o.queriesPerSecond = std::stoi(value());
        else if (a == "--idle-connections")
            o.idleConnections = std::stoi(value());
        else if (a == "--moves-per-second")
            o.movesPerSecond = std::max(1, std::stoi(value()));
        else if (a == "--generator-threads")
            o.generatorThreads = std::max(1, std::stoi(value()));
        else if (a == "--service-cores")
            o.serviceCores = value();
        else if (a == "--services")
            o.services = value();
        else if (a == "--smoke")
            o.lobbies = 20, o.games = 5, o.seconds = 2, o.queriesPerSecond = 5,
            o.idleConnections = 20, o.smoke = true;
        else if (a == "--help") {
            std::cout << Usage;
            return 0;
        } else {
            std::cerr << Usage;
            return 2;
        }
    }
    o.games = std::min(o.games, o.lobbies);  // every game's host also keeps a lobby
    ServiceProcess service(o.services, o.serviceCores);
    const int port = service.httpPort;

    // Idle connections, from 127.0.0.x addresses in turn so that no one address holds many.
    asio::io_context idleIo;
    std::vector<asio::ip::tcp::socket> idle;
    for (int i = 0; i < o.idleConnections; ++i) {
        asio::ip::tcp::socket s(idleIo);
        s.open(asio::ip::tcp::v4());
        s.bind({asio::ip::make_address_v4(0x7f000001u + static_cast<unsigned>(i % 200)), 0});
        s.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
        idle.push_back(std::move(s));
    }

    // Hosts with lobbies, kept alive by a thread every 15 s as the game does.
    std::vector<Host> hosts(o.lobbies);
    parallel(o.lobbies, 8, port, [&](Api& api, int i) {
        hosts[i].token = api.post("/v1/auth/anonymous", "", json::object())["token"];
        hosts[i].lobbyId = api.post(
            "/v1/lobbies", hosts[i].token,
            {{"name", "Match"},
             {"maxPlayers", 2},
             {"data",
              {{"v", {{"value", "0.1.0"}, {"visibility", "public"}, {"index", 1}}}}}})["id"];
    });
    std::atomic<bool> running = true;
    std::atomic<long> keepAlives = 0;
    std::mutex latencyMutex;
    std::vector<double> keepAliveMs, queryMs;
    auto timed = [&](std::vector<double>& samples, auto call) {
        const auto before = Steady::now();
        call();
        const double ms = std::chrono::duration<double, std::milli>(Steady::now() - before).count();
        std::lock_guard lock(latencyMutex);
        samples.push_back(ms);
    };
    // Each keeper thread keeps its share of the lobbies alive, spread over the 15 s as many
    // devices would.
    const int keeperCount = 1 + o.lobbies / 5000;
    std::vector<std::thread> keepers;
    for (int k = 0; k < keeperCount; ++k)
        keepers.emplace_back([&, k] {
            Api api(port);
            std::vector<int> mine;
            for (int i = k; i < o.lobbies; i += keeperCount) mine.push_back(i);
            while (running) {
                const auto round = Steady::now();
                for (std::size_t n = 0; n < mine.size() && running; ++n) {
                    const Host& h = hosts[mine[n]];
                    timed(keepAliveMs, [&] {
                        api.post("/v1/lobbies/" + h.lobbyId + "/keepalive", h.token,
                                 json::object());
                    });
                    ++keepAlives;
                    std::this_thread::sleep_until(
                        round + std::chrono::milliseconds(15000L * static_cast<long>(n + 1) /
                                                          static_cast<long>(mine.size())));
                }
            }
        });
    // Queries as the game searches: open lobbies of its version.
    std::thread querier([&] {
        if (o.queriesPerSecond <= 0) return;
        Api api(port);
        const std::string token = api.post("/v1/auth/anonymous", "", json::object())["token"];
        const json search = {{"count", 1},
                             {"filters",
                              {{{"field", "availableSlots"}, {"op", "eq"}, {"value", "1"}},
                               {{"field", "isLocked"}, {"op", "eq"}, {"value", "0"}},
                               {{"field", "index1"}, {"op", "eq"}, {"value", "0.1.0"}}}}};
        const auto start = Steady::now();
        for (long n = 1; running; ++n) {
            timed(queryMs, [&] { api.post("/v1/lobbies/query", token, search); });
            std::this_thread::sleep_until(
                start + std::chrono::microseconds(1'000'000L * n / o.queriesPerSecond));
        }
    });

    // Games: the host's allocation, a client's place through its join code.
    struct Game {
        json host, client;
    };
    std::vector<Game> games(o.games);
    parallel(o.games, 8, port, [&](Api& api, int i) {
        const json a = api.post("/v1/allocations", hosts[i].token, {{"maxConnections", 1}});
        const std::string code =
            api.get("/v1/allocations/" + a["allocationId"].get<std::string>() + "/joincode",
                    hosts[i].token)["joinCode"];
        const std::string clientToken = api.post("/v1/auth/anonymous", "", json::object())["token"];
        games[i] = {a, api.post("/v1/allocations/join", clientToken, {{"joinCode", code}})};
    });

    // Each game's two peers on one of the generator's loops.
    std::vector<std::unique_ptr<asio::io_context>> loops;
    for (int i = 0; i < o.generatorThreads; ++i)
        loops.push_back(std::make_unique<asio::io_context>(1));
    std::mutex samplesMutex;
    std::vector<double> roundTrips;
    std::atomic<long> movesSent = 0, repliesReceived = 0;
    std::vector<std::shared_ptr<Peer>> hostPeers, clientPeers;
    for (const Game& g : games) {
        asio::io_context& io = *loops[hostPeers.size() % loops.size()];
        auto make = [&](const json& j) {
            return std::make_shared<Peer>(io, fromHex(j["connectionData"]), fromHex(j["key"]),
                                          j["relayPort"]);
        };
        auto h = make(g.host), c = make(g.client);
        // The client answers every move at once; the host times the round trip. A payload is
        // the move's number and the time it was sent.
        c->onData = [](Peer& self, const Frame& f) {
            self.checkTurn(f.bytes);
            self.send(0, f.bytes);
        };
        h->onData = [&](Peer& self, const Frame& f) {
            self.checkTurn(f.bytes);
            const auto sentAt = std::stoll(f.bytes.substr(f.bytes.find(' ') + 1));
            const double ms =
                std::chrono::duration<double, std::milli>(Steady::now().time_since_epoch() -
                                                          std::chrono::nanoseconds(sentAt))
                    .count();
            std::lock_guard lock(samplesMutex);
            roundTrips.push_back(ms);
            ++repliesReceived;
        };
        h->start();
        c->start();
        hostPeers.push_back(h);
        clientPeers.push_back(c);
    }
    std::vector<std::thread> network;
    for (auto& loop : loops)
        network.emplace_back([&io = *loop] {
            auto guard = asio::make_work_guard(io);
            io.run();
        });
    std::this_thread::sleep_for(std::chrono::seconds(1));  // everyone connected

    const double cpuBefore = service.cpuSeconds();
    const auto start = Steady::now();
    const long rounds = static_cast<long>(o.seconds) * o.movesPerSecond;
    const long roundUs = 1'000'000L / o.movesPerSecond;
    for (long round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < hostPeers.size(); ++i) {
            // Each game moves at its own moment within the round.
            asio::post(hostPeers[i]->socket.get_executor(), [h = hostPeers[i], &movesSent] {
                h->send(1, std::to_string(h->sent + 1) + " " +
                               std::to_string(Steady::now().time_since_epoch().count()));
                ++movesSent;
            });
            std::this_thread::sleep_until(
                start + std::chrono::microseconds(roundUs * round +
                                                  roundUs * static_cast<long>(i + 1) /
                                                      static_cast<long>(hostPeers.size())));
        }
    }
    const double elapsed = std::chrono::duration<double>(Steady::now() - start).count();
    const double cpu = service.cpuSeconds() - cpuBefore;
    // Let the last replies arrive, then count.
    for (int i = 0; i < 50 && repliesReceived < movesSent; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const double rss = service.memoryMiB("VmRSS"), peak = service.memoryMiB("VmHWM");
    running = false;
    for (auto& loop : loops) loop->stop();
    for (std::thread& t : network) t.join();
    for (std::thread& k : keepers) k.join();
    querier.join();

    // Every move a host sent must have come back, each once and in turn, both ways.
    long lost = 0;
    for (std::size_t i = 0; i < hostPeers.size(); ++i) {
        const Peer& h = *hostPeers[i];
        const Peer& c = *clientPeers[i];
        lost += h.outOfTurn + c.outOfTurn + static_cast<long>(h.sent - (h.expected - 1)) +
                static_cast<long>(h.sent - (c.expected - 1));
    }
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    std::printf(
        "services load: %d live lobbies (%ld keep-alives), %d relayed games (%d moves/s each way), "
        "%d queries/s, %d idle HTTP connections, %d s; service on %s; ulimit -n %llu\n",
        o.lobbies, keepAlives.load(), o.games, o.movesPerSecond, o.queriesPerSecond,
        o.idleConnections, o.seconds,
        o.serviceCores.empty() ? "the generator's cores" : ("cores " + o.serviceCores).c_str(),
        static_cast<unsigned long long>(files.rlim_cur));
    std::printf("relay round trip: p50 %.3f ms, p99 %.3f ms, max %.3f ms over %zu moves\n",
                percentile(roundTrips, 0.5), percentile(roundTrips, 0.99),
                percentile(roundTrips, 1.0), roundTrips.size());
    std::printf(
        "keep-alive: p50 %.3f ms, p99 %.3f ms over %zu; query: p50 %.3f ms, p99 %.3f ms "
        "over %zu\n",
        percentile(keepAliveMs, 0.5), percentile(keepAliveMs, 0.99), keepAliveMs.size(),
        percentile(queryMs, 0.5), percentile(queryMs, 0.99), queryMs.size());
    std::printf("service: CPU %.1f%% of one core, memory %.1f MiB (peak %.1f MiB)\n",
                100.0 * cpu / elapsed, rss, peak);
    std::printf("frames lost (missing, repeated or out of order): %ld of %ld moves each way\n",
                lost, movesSent.load());
    return lost == 0 ? 0 : 1;
}

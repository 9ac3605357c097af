/*
 * Starts the relay's event loops, one thread each, and spreads work over them. New connections go
 * to the loops in turn, while a room belongs to the loop its id hashes to; a connection moves
 * there once its Hello names the room. Work for a loop's connections is posted to that loop.
 */
#include "server/relay/relay.hpp"

#include <pthread.h>
#include <sched.h>

#include <latch>

namespace services {

using net::ip::tcp;

namespace {
// `common.loops` gets plain pointers to loops the caller owns. The list must be complete before a
// thread runs, since loopOf() takes the hash modulo its size.
std::vector<std::unique_ptr<RelayLoop>> makeLoops(RelayCommon& common, int count) {
    std::vector<std::unique_ptr<RelayLoop>> loops;
    for (int i = 0; i < std::max(count, 1); ++i) {
        loops.push_back(std::make_unique<RelayLoop>(common));
        common.loops.push_back(loops.back().get());
    }
    return loops;
}
}  // namespace

int defaultRelayLoops() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
    return std::max(1, CPU_COUNT(&cores));
}

Relay::Relay(const tcp::endpoint& endpoint, std::string secret, RelayOptions options,
             RoomClosed onRoomClosed, net::ssl::context* tls)
    : common_(std::move(secret), options, std::move(onRoomClosed), tls),
      loops_(makeLoops(common_, options.loops > 0 ? options.loops : defaultRelayLoops())),
      protocol_(endpoint.protocol()),
      accepting_(loops_.front()->io(), endpoint,
                 [this](tcp::socket socket) { admit(std::move(socket)); }) {
    accepting_.start();
    for (std::size_t i = 0; i < loops_.size(); ++i) {
        net::io_context& io = loops_[i]->io();
        // Without the guard, run() could return as soon as a loop had nothing pending.
        running_.push_back(net::make_work_guard(io));
        threads_.emplace_back([&io, i] {
            // Named for whoever looks at the process: "relay 0", "relay 1", ...
            pthread_setname_np(pthread_self(), ("relay " + std::to_string(i)).c_str());
            io.run();
        });
    }
}

Relay::~Relay() {
    close();
}

void Relay::open(const std::string& roomId, int maxClients) {
    common_.loopOf(roomId).open(roomId, maxClients);
}

void Relay::admit(tcp::socket socket) {
    std::string address = remoteAddress(socket);
    // Over the cap the connection is closed at once: a reason would cost what the cap saves.
    if (address.empty() || !common_.enter(address)) return;
    boost::system::error_code ec;
    socket.set_option(tcp::no_delay(true), ec);
    // An asio socket is tied to its io_context, so only the descriptor travels, and the serving
    // loop wraps it anew.
    const int descriptor = socket.release(ec);
    // Balances the enter() above; after the hand-over, the serving loop calls leave().
    if (ec) return common_.leave(address);
    RelayLoop& loop = *loops_[nextLoop_++ % loops_.size()];
    net::post(loop.io(),
              [&loop, descriptor, protocol = protocol_, address = std::move(address)]() mutable {
                  loop.accept(descriptor, protocol, std::move(address));
              });
}

void Relay::shutDown(const std::string& reason) {
    net::post(loops_.front()->io(), [this] { accepting_.stop(); });
    for (auto& loop : loops_) net::post(loop->io(), [&loop, reason] { loop->shutDown(reason); });
}

void Relay::close() {
    if (closed_) return;
    closed_ = true;
    // Every loop closes before any may end, so that a connection moving between two of them
    // always finds its new loop running (and closes there).
    common_.closing = true;
    std::latch closing(static_cast<std::ptrdiff_t>(loops_.size()));
    net::post(loops_.front()->io(), [this] { accepting_.stop(); });
    for (auto& loop : loops_)
        net::post(loop->io(), [&loop, &closing] {
            loop->close();
            closing.count_down();
        });
    // On a relay thread this would wait for a task that thread itself has to run.
    closing.wait();
    // With the guards gone, each run() returns once its remaining handlers are done, which lets
    // join() finish.
    running_.clear();
    for (std::thread& t : threads_) t.join();
}

// The loops keep counting meanwhile, so the sum is no snapshot of one instant.
RelayFigures Relay::figures() const {
    RelayFigures all;
    for (const auto& loop : loops_) all += loop->figures();
    return all;
}

}  // namespace services

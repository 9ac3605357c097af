/*
 * Builds the online services around one store and one clock and runs them on three threads of its
 * own, beside the HTTP workers: the HTTP listener, the relay's io_context and a periodic lobby
 * sweep. The constructor binds both ports before it starts a thread, so a port in use surfaces as
 * an exception. Allocations hold the relay, and the relay's callback releases them when a room
 * closes. stop() signals all three loops before it joins them.
 */
#include "server/service.hpp"

#include "server/core/crypto.hpp"
#include "server/core/secret.hpp"

namespace services {
namespace {
constexpr auto SweepEvery = std::chrono::seconds(2);

// Host and port switch together on whether a public host is set. `relayPort` is the port really
// bound, so listening on port 0 still yields a usable number.
AllocationOptions withRelayAddress(AllocationOptions options, const ServiceConfig& config,
                                   int relayPort) {
    options.relayHost =
        config.publicRelay.host.empty() ? config.relayListen.host : config.publicRelay.host;
    options.relayPort = config.publicRelay.host.empty() ? relayPort : config.publicRelay.port;
    return options;
}
}  // namespace

// The relay comes before the allocations, which need its port. Its callback names allocations_
// before that exists, but can run only once relayThread_ has started. Both get the same secret, so
// the relay can check keys derived from it.
Service::Service(ServiceConfig config, Store& store, const Clock& clock)
    : config_(std::move(config)),
      secret_(config_.secret.empty() ? randomBytes(SecretSize) : config_.secret),
      limiter_(store, clock),
      tokens_(secret_, clock, config_.tokenLifetime),
      lobbies_(store, clock, limiter_, config_.lobbies),
      relay_(std::make_unique<Relay>(
          io_,
          asio::ip::tcp::endpoint(asio::ip::make_address(config_.relayListen.host),
                                  static_cast<unsigned short>(config_.relayListen.port)),
          secret_, config_.relay, [this](const std::string& room) { allocations_.release(room); })),
      allocations_(store, limiter_, *relay_, secret_,
                   withRelayAddress(config_.allocations, config_, relay_->port())),
      adverts_(config_.advertFolder.empty() ? Adverts::builtIn()
                                            : Adverts::fromFolder(config_.advertFolder)),
      parts_{limiter_, tokens_, lobbies_, allocations_, adverts_, config_.http} {
    http_.new_task_queue = [n = config_.httpThreads] { return new httplib::ThreadPool(n); };
    http_.set_keep_alive_timeout(config_.idleTimeout.count());
    http_.set_read_timeout(config_.idleTimeout.count());
    installRoutes(http_, parts_);
    httpPort_ =
        config_.listen.port == 0
            ? http_.bind_to_any_port(config_.listen.host)
            : (http_.bind_to_port(config_.listen.host, config_.listen.port) ? config_.listen.port
                                                                            : -1);
    // Thrown before any thread starts: destroying a joinable std::thread while unwinding would
    // terminate the program.
    if (httpPort_ < 0)
        throw std::runtime_error("cannot listen on " + config_.listen.host + ":" +
                                 std::to_string(config_.listen.port));
    httpThread_ = std::thread([this] { http_.listen_after_bind(); });
    // The HTTP server ignores stop() until its loop runs: a stop() right after construction
    // would otherwise leave it serving and stop() waiting for it for ever.
    while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    relayThread_ = std::thread([this] { io_.run(); });
    sweepThread_ = std::thread([this] {
        std::unique_lock lock(stopMutex_);
        // wait_for returns the predicate's value, so a timeout gives false and sweeps, while a
        // stop gives true and ends the loop.
        while (!stopSignal_.wait_for(lock, SweepEvery, [this] { return stopping_; })) {
            // Released during the sweep, so that stop() need not wait for it to set the flag.
            lock.unlock();
            lobbies_.sweep();
            lock.lock();
        }
    });
}

Service::~Service() {
    stop();
}

void Service::stop() {
    {
        std::lock_guard lock(stopMutex_);
        if (stopping_) return;
        // Set under the mutex, so the sweep thread cannot miss the notification between its check
        // and its wait.
        stopping_ = true;
    }
    stopSignal_.notify_all();
    http_.stop();
    relay_->stop();
    httpThread_.join();
    sweepThread_.join();
    relayThread_.join();
}

}  // namespace services

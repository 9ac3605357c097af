#include "server/service.hpp"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "server/core/codes.hpp"
#include "server/core/crypto.hpp"
#include "server/core/secret.hpp"
#include "server/core/tokens.hpp"
#include "server/http/metrics.hpp"
#include "server/http/server.hpp"
#include "server/net/accept_loop.hpp"
#include "server/net/tls.hpp"
#include "server/relay/relay.hpp"

namespace services {
namespace {
constexpr auto SweepEvery = std::chrono::seconds(2);
// A stop lets the requests under way finish for at most this long; the relay's peers get their
// Refused frame at least this long before the connections close.
constexpr auto FinishWithin = std::chrono::milliseconds(1500);
constexpr auto RefusedReadWithin = std::chrono::milliseconds(100);
constexpr const char* ShuttingDownText = "the service is shutting down";

AllocationOptions withRelayAddress(AllocationOptions options, const ServiceConfig& config,
                                   int relayPort) {
    options.relayHost =
        config.publicRelay.host.empty() ? config.relayListen.host : config.publicRelay.host;
    options.relayPort = config.publicRelay.host.empty() ? relayPort : config.publicRelay.port;
    options.relayTls = !config.tlsCertificate.empty();
    options.instanceId = randomId();
    return options;
}

HttpServerOptions serverOptions(const ServiceConfig& config) {
    HttpServerOptions o = config.httpServer;
    o.headerTimeout = config.idleTimeout;
    o.maxBodyBytes = config.http.requests.body;
    return o;
}
}  // namespace

struct Service::Running {
    Running(ServiceConfig c, Store& store, const Clock& clock);
    void stop();

    ServiceConfig config;
    std::string secret;
    RateLimiter limiter;
    Tokens tokens;
    LobbyService lobbies;
    std::unique_ptr<net::ssl::context> tls;  // null: plain
    net::io_context io;                      // the HTTP front (the relay runs loops of its own)
    net::thread_pool workers;                // the routes, which may wait for the store
    net::thread_pool background;             // store calls the relay must not wait for
    std::unique_ptr<Relay> relay;
    AllocationService allocations;
    Adverts adverts;
    ServiceParts parts;  // what the routes use, for as long as the server runs
    RequestCounts requests;
    Router router{noRoute};
    Router metricsRouter{noRoute};
    std::unique_ptr<HttpServer> http;
    std::unique_ptr<HttpServer> metrics;  // null: off
    std::thread ioThread, sweepThread;
    std::mutex stopMutex;
    std::condition_variable stopSignal;
    bool stopping = false;
};

Service::Running::Running(ServiceConfig c, Store& store, const Clock& clock)
    : config(std::move(c)),
      secret(config.secret.empty() ? randomBytes(SecretSize) : config.secret),
      limiter(store, clock),
      tokens(secret, clock, config.tokenLifetime),
      lobbies(store, clock, limiter, config.lobbies),
      tls(config.tlsCertificate.empty() ? nullptr
                                        : serverTlsContext(config.tlsCertificate, config.tlsKey)),
      workers(static_cast<std::size_t>(config.httpThreads)),
      background(1),
      relay(std::make_unique<Relay>(
          endpointOf(config.relayListen.host, config.relayListen.port), secret, config.relay,
          [this](const std::string& room) {
              // Off the event loop: a slow or absent Redis must not hold the games up.
              net::post(background, [this, room] {
                  try {
                      allocations.release(room);
                  } catch (const std::exception&) {
                      // Redis is away: the records expire on their own.
                  }
              });
          },
          tls.get())),
      allocations(store, limiter, *relay, secret,
                  withRelayAddress(config.allocations, config, relay->port())),
      adverts(config.advertFolder.empty() ? Adverts::builtIn()
                                          : Adverts::fromFolder(config.advertFolder)),
      parts{limiter, tokens, lobbies, allocations, adverts, config.http} {
    try {
        allocations.heartbeat();  // registered before the first allocation
    } catch (const std::exception&) {
        // Redis is away: the sweep thread registers it later.
    }
    installRoutes(router, parts);
    router.countInto(requests);
    // What the server refuses before any route is counted too.
    const auto refusal = [this](const ServiceError& refused) {
        requests.count({}, RefusedRoute, refused.status());
        return errorResponse(refused);
    };
    http = std::make_unique<HttpServer>(io, endpointOf(config.listen.host, config.listen.port),
                                        serverOptions(config), router, workers, refusal, tls.get());
    if (!config.metrics.host.empty()) {
        metricsRouter.add("GET", "/metrics", [this, &store](Request&) {
            ServiceFigures figures{requests.counts(),
                                   static_cast<std::uint64_t>(http->connections()),
                                   limiter.refusals(),
                                   store.failures(),
                                   {},
                                   relay->figures()};
            // While Redis is away the page still goes out, without what only it knows.
            try {
                figures.lobbies = lobbies.count();
            } catch (const std::exception&) {
            }
            return Response{200, MetricsContentType, metricsPage(figures)};
        });
        // Plain HTTP: a scraper on an operator's network, never on the public port.
        metrics = std::make_unique<HttpServer>(
            io, endpointOf(config.metrics.host, config.metrics.port), serverOptions(config),
            metricsRouter, workers, errorResponse, nullptr);
    }
    ioThread = std::thread([this] { io.run(); });
    sweepThread = std::thread([this] {
        std::unique_lock lock(stopMutex);
        while (!stopSignal.wait_for(lock, SweepEvery, [this] { return stopping; })) {
            lock.unlock();
            // When Redis is away each tries again next time.
            try {
                allocations.heartbeat();
            } catch (const std::exception&) {
            }
            try {
                lobbies.sweep();
            } catch (const std::exception&) {
            }
            lock.lock();
        }
    });
}

void Service::Running::stop() {
    {
        std::lock_guard lock(stopMutex);
        if (stopping) return;
        stopping = true;
    }
    stopSignal.notify_all();
    sweepThread.join();
    try {
        allocations.deregister();  // its rooms are refused at once, not only when it lapses
    } catch (const std::exception&) {
    }
    net::post(io, [this] {
        http->drain();
        if (metrics) metrics->drain();
    });
    relay->shutDown(ShuttingDownText);
    const auto start = std::chrono::steady_clock::now();
    const auto waited = [&start] { return std::chrono::steady_clock::now() - start; };
    const auto busy = [this] { return http->busy() + (metrics ? metrics->busy() : 0); };
    while (waited() < RefusedReadWithin || (busy() > 0 && waited() < FinishWithin))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    net::post(io, [this] {
        http->close();
        if (metrics) metrics->close();
    });
    relay->close();
    // With nothing left to wait for, the event loop runs out of work and ends.
    ioThread.join();
    workers.join();
    background.join();
    // What the workers posted after the loop had ended is run here, so that nothing is left
    // for the io_context's destruction.
    io.restart();
    io.run();
}

Service::Service(ServiceConfig config, Store& store, const Clock& clock)
    : running_(std::make_unique<Running>(std::move(config), store, clock)) {}

Service::~Service() {
    stop();
}

int Service::httpPort() const {
    return running_->http->port();
}
int Service::relayPort() const {
    return running_->relay->port();
}
int Service::metricsPort() const {
    return running_->metrics ? running_->metrics->port() : 0;
}
LobbyService& Service::lobbies() {
    return running_->lobbies;
}
const Adverts& Service::adverts() const {
    return running_->adverts;
}
void Service::stop() {
    running_->stop();
}

}  // namespace services

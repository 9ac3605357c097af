// varnel-services: the online services of Varnel in one program.
#include <pthread.h>

#include <csignal>
#include <iostream>
#include <memory>

#include "server/core/memory_store.hpp"
#include "server/core/redis_store.hpp"
#include "server/core/secret.hpp"
#include "server/options.hpp"

// Exit status 2 means bad options, 1 a failure while starting or running, and 0 a normal stop,
// help or version. Help and version return before the secret or the store is touched.
int main(int argc, char** argv) {
    using namespace services;
    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const std::invalid_argument& e) {
        std::cerr << "varnel-services: " << e.what() << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << helpText();
        return 0;
    }
    if (options.version) {
        std::cout << "varnel-services " << VARNEL_VERSION << "\n";
        return 0;
    }
    try {
        if (!options.secretFile.empty())
            options.config.secret = loadOrCreateSecret(options.secretFile);
        // The clock, the store and the service are declared in the order they build on one
        // another, so they are destroyed in reverse: the service goes first, while what it was
        // given still exists.
        SystemClock clock;
        std::unique_ptr<Store> store;
        if (options.redis) {
            auto redis = std::make_unique<RedisStore>(options.redis->host, options.redis->port);
            // Not fatal: the service answers 503 until Redis is there, as it does when Redis
            // goes away later.
            if (!redis->reachable())
                std::cerr << "varnel-services: Redis at " << options.redis->host << ":"
                          << options.redis->port
                          << " does not answer yet; calls answer 503 until it does\n";
            store = std::move(redis);
        } else
            store = std::make_unique<MemoryStore>(clock);
        // Blocked before any thread starts, so that only the wait below receives them.
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGTERM);
        sigaddset(&stopSignals, SIGINT);
        // Threads started later inherit this mask. Unblocked, SIGTERM or SIGINT would by default
        // end the process before service.stop() could run.
        pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
        Service service(options.config, *store, clock);
        const bool tls = !options.config.tlsCertificate.empty();
        // An IPv6 address in brackets, as --listen takes it: [::1]:8470.
        auto host = [](const std::string& h) {
            return h.find(':') != std::string::npos ? "[" + h + "]" : h;
        };
        std::cout << "varnel-services " << VARNEL_VERSION << (tls ? ": HTTPS on " : ": HTTP on ")
                  << host(options.config.listen.host) << ":" << service.httpPort()
                  << (tls ? ", TLS relay on " : ", relay on ")
                  << host(options.config.relayListen.host) << ":" << service.relayPort() << ", "
                  << (options.redis ? "store in Redis" : "store in memory");
        if (service.metricsPort() != 0)
            std::cout << ", metrics on " << host(options.config.metrics.host) << ":"
                      << service.metricsPort();
        // The flush matters when the output is a pipe or a file: the line would otherwise sit in
        // the buffer during the wait below.
        std::cout << std::endl;
        // Only a warning: the service keeps running without adverts.
        if (!options.config.advertFolder.empty() && service.adverts().empty())
            std::cerr << "varnel-services: the advert folder " << options.config.advertFolder
                      << " holds no creatives (NAME.json with NAME.ppm): no adverts are shown\n";
        int received = 0;
        // Sleeps until one of the two signals arrives; one sent after the blocking above stays
        // pending and ends the wait at once. As no signal handler is involved, stop() runs as
        // ordinary code on the main thread.
        sigwait(&stopSignals, &received);
        std::cout << "varnel-services: stopping" << std::endl;
        service.stop();
    } catch (const std::exception& e) {
        std::cerr << "varnel-services: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

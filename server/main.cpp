// varnel-services: the online services of Varnel in one program.
#include <pthread.h>

#include <csignal>
#include <iostream>
#include <memory>

#include "server/core/memory_store.hpp"
#include "server/core/redis_store.hpp"
#include "server/core/secret.hpp"
#include "server/options.hpp"

// Exit status 2 means parseOptions rejected a flag or an environment value, 1 means an exception
// while starting or running, and 0 a requested stop, --help or --version.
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
        // Must come before Service is built: its constructor makes a random secret of its own when
        // this field is still empty.
        if (!options.secretFile.empty())
            options.config.secret = loadOrCreateSecret(options.secretFile);
        // Service is handed the clock and the store by reference, so both are declared before it
        // and are destroyed after it.
        SystemClock clock;
        std::unique_ptr<Store> store;
        if (options.redis)
            store = std::make_unique<RedisStore>(options.redis->host, options.redis->port);
        else
            store = std::make_unique<MemoryStore>(clock);
        // Blocked before any thread starts, so that only the wait below receives them.
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGTERM);
        sigaddset(&stopSignals, SIGINT);
        // Threads inherit this mask, so the ones Service starts have the signals blocked too.
        // Unblocked, SIGTERM would end the process by default, without reaching service.stop().
        pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
        Service service(options.config, *store, clock);
        std::cout << "varnel-services " << VARNEL_VERSION << ": HTTP on "
                  << options.config.listen.host << ":" << service.httpPort() << ", relay on "
                  << options.config.relayListen.host << ":" << service.relayPort() << ", "
                  << (options.redis ? "store in Redis" : "store in memory") << std::endl;
        int received = 0;
        sigwait(&stopSignals, &received);
        std::cout << "varnel-services: stopping" << std::endl;
        service.stop();
    } catch (const std::exception& e) {
        std::cerr << "varnel-services: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
